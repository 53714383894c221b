/*
 * Validates a caller's raw mesh and output description and turns the mesh into a CheckedMesh whose
 * indices stay in bounds. CheckMesh goes from the attributes to the face count, the array
 * pointers, the corner counts and last the indices, because the later steps rely on values the
 * earlier ones have established. The first fault is written as text and ends the check.
 * CheckOutput must run after a successful CheckMesh, since it compares the output with the corner
 * count found there.
 */
#include "capi/mesh_checks.h"

#include <stdint.h>

namespace velbrook::capi {

namespace {

// A face record keeps an index shifted left by one bit.
constexpr size_t kIndexLimit = size_t{1} << 31;

// Returns false so that a check can store its fault and leave in one return statement.
bool Refuse(MessageText& fault, const MessageText& text) {
    fault = text;
    return false;
}

// The data may be null only when there are no elements.  The last element
// must end inside the address space, so that no offset computed from an
// index in range wraps around.
bool CheckAttribute(const velbrook_attribute& attribute, const char* name, size_t element_bytes,
                    AttributeView& view, MessageText& fault) {
    const size_t stride = attribute.stride == 0 ? element_bytes : attribute.stride;
    // An empty attribute skips the null, stride and alignment checks, since it has no element to
    // read; an index into it fails later, because any index is at or past a count of 0.
    if (attribute.count == 0) {
        view = {static_cast<const unsigned char*>(static_cast<const void*>(attribute.data)), 0,
                stride};
        return true;
    }
    if (attribute.data == nullptr) {
        return Refuse(fault, MessageText(name).Append(" is null but its count is ")
                                 .Append(attribute.count));
    }
    if (stride < element_bytes) {
        return Refuse(fault, MessageText(name).Append(": stride ").Append(stride)
                                 .Append(" is shorter than one element (").Append(element_bytes)
                                 .Append(" bytes)"));
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(attribute.data);
    if (stride % 4 != 0 || address % 4 != 0) {
        return Refuse(fault, MessageText(name).Append(": data and stride must be aligned to 4 bytes"));
    }
    // (count - 1) * stride + element_bytes bytes from the start
    const size_t last = attribute.count - 1;
    // The division test comes first so that last * stride cannot wrap in the second test; stride
    // is not 0 here, as it is at least element_bytes. With 64-bit sizes, 2305843009213693951
    // positions of stride 12 give a last of 2305843009213693950, above the limit of about 1.5e18,
    // and are refused.
    if (last > (SIZE_MAX - element_bytes) / stride ||
        last * stride + element_bytes > UINTPTR_MAX - address) {
        return Refuse(fault, MessageText(name).Append(": ").Append(attribute.count)
                                 .Append(" elements of stride ").Append(stride)
                                 .Append(" overflow the address space"));
    }
    view = {static_cast<const unsigned char*>(static_cast<const void*>(attribute.data)),
            attribute.count, stride};
    return true;
}

bool CheckPointers(const velbrook_mesh& mesh, MessageText& fault) {
    struct Named {
        const void* pointer;
        const char* name;
    };
    const Named arrays[] = {{mesh.corner_counts, "corner_counts"},
                            {mesh.position_indices, "position_indices"},
                            {mesh.texcoord_indices, "texcoord_indices"},
                            {mesh.normal_indices, "normal_indices"}};
    for (const Named& array : arrays) {
        if (array.pointer == nullptr) {
            return Refuse(fault, MessageText(array.name).Append(" is null but the mesh has ")
                                     .Append(mesh.face_count).Append(" faces"));
        }
    }
    return true;
}

bool CheckCornerCounts(const velbrook_mesh& mesh, CheckedMesh& checked, MessageText& fault) {
    checked.face_starts.resize(mesh.face_count);
    size_t corners = 0;
    for (size_t face = 0; face < mesh.face_count; ++face) {
        const velbrook_uint32 count = mesh.corner_counts[face];
        if (count != 3 && count != 4) {
            return Refuse(fault, MessageText("face ").Append(face).Append(" has ")
                                     .Append(size_t{count})
                                     .Append(" corners; a face has 3 or 4"));
        }
        // Running sum: corner counts 3, 4, 3 give starts 0, 3, 7 and a corner_count of 10.
        checked.face_starts[face] = corners;
        corners += count;
    }
    checked.corner_count = corners;
    return true;
}

bool CheckIndices(const velbrook_uint32* indices, const AttributeView& attribute,
                  const char* name, const CheckedMesh& checked, MessageText& fault) {
    for (size_t face = 0; face < checked.face_count; ++face) {
        const size_t start = checked.face_starts[face];
        const size_t count = checked.corner_counts[face];
        for (size_t corner = 0; corner < count; ++corner) {
            const size_t index = indices[start + corner];
            const bool past_the_end = index >= attribute.count;
            // An index of 2^31 or more would lose its top bit when shifted left in a 32-bit record
            // entry, so it is refused even if the attribute is that long.
            if (past_the_end || index >= kIndexLimit) {
                MessageText text(name);
                text.Append(" index ").Append(index).Append(" of face ").Append(face)
                    .Append(" corner ").Append(corner);
                if (past_the_end) {
                    text.Append(" is past the end (").Append(attribute.count).Append(" elements)");
                } else {
                    text.Append(" does not fit 31 bits");
                }
                return Refuse(fault, text);
            }
        }
    }
    return true;
}

}  // namespace

bool CheckMesh(const velbrook_mesh& mesh, CheckedMesh& checked, MessageText& fault) {
    if (!CheckAttribute(mesh.positions, "positions", 12, checked.positions, fault) ||
        !CheckAttribute(mesh.texcoords, "texcoords", 8, checked.texcoords, fault) ||
        !CheckAttribute(mesh.normals, "normals", 12, checked.normals, fault)) {
        return false;
    }
    // Tested before the cast below, which would turn 4294967296 faces into 0.
    if (mesh.face_count > UINT32_MAX) {
        return Refuse(fault, MessageText("face count ").Append(mesh.face_count)
                                 .Append(" does not fit 32 bits"));
    }
    checked.face_count = static_cast<uint32_t>(mesh.face_count);
    // Without faces the index arrays may be null; corner_count keeps the 0 of a fresh CheckedMesh,
    // which also lets CheckOutput accept null output arrays.
    if (mesh.face_count == 0) {
        return true;
    }
    if (!CheckPointers(mesh, fault) || !CheckCornerCounts(mesh, checked, fault)) {
        return false;
    }
    // Stored before CheckIndices, which walks the faces through checked.corner_counts and
    // face_starts.
    checked.corner_counts = mesh.corner_counts;
    checked.position_indices = mesh.position_indices;
    checked.texcoord_indices = mesh.texcoord_indices;
    checked.normal_indices = mesh.normal_indices;
    return CheckIndices(mesh.position_indices, checked.positions, "position", checked, fault) &&
           CheckIndices(mesh.texcoord_indices, checked.texcoords, "texcoord", checked, fault) &&
           CheckIndices(mesh.normal_indices, checked.normals, "normal", checked, fault);
}

// A null welded_indices is no fault, because that array is optional. The capacity counts corners,
// not floats: 7 corners need a capacity of 7, which stands for 21 floats in each of the two
// arrays.
bool CheckOutput(const velbrook_output& output, const CheckedMesh& mesh, MessageText& fault) {
    if (mesh.corner_count == 0) {
        return true;
    }
    if (output.tangents == nullptr || output.binormals == nullptr) {
        return Refuse(fault, MessageText(output.tangents == nullptr ? "output tangents"
                                                                    : "output binormals")
                                 .Append(" is null but the mesh has ").Append(mesh.corner_count)
                                 .Append(" corners"));
    }
    if (output.corner_capacity < mesh.corner_count) {
        return Refuse(fault, MessageText("the output has room for ").Append(output.corner_capacity)
                                 .Append(" corners; the mesh has ").Append(mesh.corner_count));
    }
    return true;
}

}  // namespace velbrook::capi
