/*
 * Builds face records on request from the caller's flat index arrays, and looks up the vectors
 * they name in strided attribute arrays. Results come back through the Add calls, where four
 * counters serve as write positions: the vector counters pick the next slot, the record counters
 * tell which face comes next. The Clear calls set them back to zero, so a run starts by clearing.
 * Excess or misnumbered output throws Failure.
 */
#include "capi/array_mesh.h"

#include "runtime/failure.h"

namespace velbrook::capi {

namespace {

namespace sdk = QuarvelC_SDK_105;

// Null past the end: the calculation then fails with its own text instead of
// reading outside the caller's array (CheckMesh keeps indices in range, so
// this is a second line of defence).
template <typename Record>
const Record* Element(const AttributeView& attribute, uint32_t index) {
    if (index >= attribute.count) {
        return nullptr;
    }
    // The stride is in bytes, and the product is formed in size_t so that it is not cut to 32 bits
    // where size_t is wider. Index 3 with stride 32 reads at byte 96.
    return static_cast<const Record*>(
        static_cast<const void*>(attribute.bytes + size_t{index} * attribute.stride));
}

}  // namespace

void ArrayMesh::Write(const sdk::Vec3& vector, float* to, size_t& count) const {
    if (count >= mesh_.corner_count) {
        throw Failure("the calculation wrote more entries than the mesh has corners");
    }
    // Entries are packed three floats apart: entry 2 fills floats 6 to 8. The count advances only
    // after the copy, so a refused write leaves it unchanged.
    __builtin_memcpy(to + count * 3, &vector, sizeof vector);
    ++count;
}

void ArrayMesh::CheckRecord(const sdk::FaceIndices& record, uint32_t& records) const {
    const uint32_t face = records;
    if (face >= mesh_.face_count) {
        throw Failure("the calculation wrote more face records than the mesh has faces");
    }
    // Records carry no face number; arrival order supplies it. If face 0 is a quad and face 1 a
    // triangle, face 1 starts at 4 and must name entries 4, 5 and 6. The low bit is shifted off
    // before comparing, and a triangle's fourth entry is not looked at.
    const size_t start = mesh_.face_starts[face];
    for (uint32_t corner = 0; corner < mesh_.corner_counts[face]; ++corner) {
        if (record.entries[corner] >> 1 != start + corner) {
            throw Failure("the calculation's record of face ")
                .Append(face)
                .Append(" does not name its corners' entries");
        }
    }
    ++records;
}

void ArrayMesh::AddBinormal(const sdk::Vec3* binormal) {
    Write(*binormal, output_.binormals, binormals_);
}

void ArrayMesh::AddTangent(const sdk::Vec3* tangent) { Write(*tangent, output_.tangents, tangents_); }

void ArrayMesh::AddFaceTangentIndices(const sdk::FaceIndices* indices) {
    CheckRecord(*indices, tangent_records_);
}

void ArrayMesh::AddFaceBinormalIndices(const sdk::FaceIndices* indices) {
    CheckRecord(*indices, binormal_records_);
}

const sdk::Vec3* ArrayMesh::GetPosition(uint32_t index) {
    return Element<sdk::Vec3>(mesh_.positions, index);
}

const sdk::Vec3* ArrayMesh::GetNormal(uint32_t index) {
    return Element<sdk::Vec3>(mesh_.normals, index);
}

const sdk::TexCoord* ArrayMesh::GetTexCoord(uint32_t index) {
    return Element<sdk::TexCoord>(mesh_.texcoords, index);
}

const sdk::FaceIndices* ArrayMesh::FaceRecord(const velbrook_uint32* indices, uint32_t face,
                                              sdk::FaceIndices& record) const {
    if (face >= mesh_.face_count) {
        return nullptr;
    }
    const size_t start = mesh_.face_starts[face];
    const uint32_t corners = mesh_.corner_counts[face];
    // Clears what the previous face left, so a triangle following a quad does not keep its fourth
    // entry.
    record = {};
    for (uint32_t corner = 0; corner < corners; ++corner) {
        record.entries[corner] = indices[start + corner] << 1;
    }
    // The low bit of the first entry marks a quad: indices 5, 6, 7, 8 become 11, 12, 14, 16.
    if (corners == 4) {
        record.entries[0] |= 1u;
    }
    return &record;
}

// Each kind fills a buffer of its own, so a caller can hold one face's position, normal and
// texture coordinate records together.
const sdk::FaceIndices* ArrayMesh::GetFacePositionIndices(uint32_t face) {
    return FaceRecord(mesh_.position_indices, face, position_record_);
}

const sdk::FaceIndices* ArrayMesh::GetFaceNormalIndices(uint32_t face) {
    return FaceRecord(mesh_.normal_indices, face, normal_record_);
}

const sdk::FaceIndices* ArrayMesh::GetFaceTexCoordIndices(uint32_t face) {
    return FaceRecord(mesh_.texcoord_indices, face, texcoord_record_);
}

}  // namespace velbrook::capi
