/*
 * Answers the mesh interface from vectors held in memory: queries read the input data, while
 * appends and clears touch the output lists alone, so a run leaves its input unchanged. Each
 * interface method calls Enter first, which counts the call, records it if asked and runs the
 * hook, so a throwing hook stops the operation before it has changed or returned anything. Queries
 * that take an index or face number then go through Checked, which settles on null, an exception
 * or the element's address.
 */
#include "host/memory_mesh.h"

#include <limits>

namespace host {

namespace {

// Indexed by the enumerator's value, so the order must match MeshOperation. A missing name would
// still compile and leave an empty text at the end.
constexpr std::array<std::string_view, kMeshOperationCount> kOperationNames = {
    "GetName",
    "IsReady",
    "AddBinormal",
    "ClearBinormals",
    "AddTangent",
    "ClearTangents",
    "GetNumFaces",
    "AddFaceTangentIndices",
    "ClearFaceTangentIndices",
    "AddFaceBinormalIndices",
    "ClearFaceBinormalIndices",
    "DelegateTargetA",
    "DelegateTargetB",
    "GetPosition",
    "GetNormal",
    "GetTexCoord",
    "GetFacePositionIndices",
    "GetFaceNormalIndices",
    "GetFaceTexCoordIndices",
};

}  // namespace

std::string_view NameOf(MeshOperation operation) {
    return kOperationNames[static_cast<std::size_t>(operation)];
}

// Corners {5, 6, 7, 8} become entries 11, 12, 14, 16, and {5, 6, 7} become 10, 12, 14, 0.
FaceIndices MakeFaceIndices(const std::vector<std::uint32_t>& corners) {
    if (corners.size() != 3 && corners.size() != 4) {
        throw std::invalid_argument("a face has three or four corners, not " +
                                    std::to_string(corners.size()));
    }
    // Zeroed first, so a triangle's unused entry 3 is 0.
    FaceIndices record{};
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        // The largest index accepted is 0x7FFFFFFF; the shift below would drop the top bit of
        // anything larger.
        if (corners[corner] > std::numeric_limits<std::uint32_t>::max() >> 1) {
            throw std::invalid_argument("index " + std::to_string(corners[corner]) +
                                        " does not fit a face record");
        }
        record.entries[corner] = corners[corner] << 1;
    }
    // The shift left bit 0 clear, so setting it does not disturb the index.
    if (corners.size() == 4) {
        record.entries[0] |= 1u;
    }
    return record;
}

// The record is built before the first append, so rejected corners leave all three lists as they
// were. Indices are not compared with the list sizes here; one that is too large raises an error
// when it is queried.
void MemoryMesh::AddFace(const std::vector<std::uint32_t>& corners) {
    const FaceIndices record = MakeFaceIndices(corners);
    data_.face_position_indices.push_back(record);
    data_.face_normal_indices.push_back(record);
    data_.face_texcoord_indices.push_back(record);
}

void MemoryMesh::ClearCalls() {
    calls_.clear();
    counts_.fill(0);
}

// Counting and recording come before the hook, so a call that the hook makes throw still shows up
// in both.
void MemoryMesh::Enter(MeshOperation operation, std::uint64_t first, std::uint64_t second) {
    ++counts_[static_cast<std::size_t>(operation)];
    const MeshCall call{operation, first, second};
    if (recording_) {
        calls_.push_back(call);
    }
    if (hook_) {
        hook_(call);
    }
}

// The null answer is tested before the range, so the chosen query gives null even for a bad index.
// The returned pointer aims into the list itself and is valid until that list reallocates.
template <typename Record>
const Record* MemoryMesh::Checked(const std::vector<Record>& list, std::uint32_t index,
                                  MeshOperation operation, std::string_view what) const {
    if (null_answer_ == operation) {
        return nullptr;
    }
    if (index >= list.size()) {
        throw MeshIndexError(std::string(NameOf(operation)) + ": " + std::string(what) + " " +
                             std::to_string(index) + " is out of range (the mesh has " +
                             std::to_string(list.size()) + ")");
    }
    return &list[index];
}

const char16_t* MemoryMesh::GetName() {
    Enter(MeshOperation::GetName);
    return null_answer_ == MeshOperation::GetName ? nullptr : data_.name.c_str();
}

std::int32_t MemoryMesh::IsReady() {
    Enter(MeshOperation::IsReady);
    return data_.ready;
}

// The size before the append is the position the new record gets, so the first one reports 0.
void MemoryMesh::AddBinormal(const Vec3* binormal) {
    Enter(MeshOperation::AddBinormal, output_.binormals.size());
    output_.binormals.push_back(*binormal);
}

void MemoryMesh::ClearBinormals() {
    Enter(MeshOperation::ClearBinormals);
    output_.binormals.clear();
}

void MemoryMesh::AddTangent(const Vec3* tangent) {
    Enter(MeshOperation::AddTangent, output_.tangents.size());
    output_.tangents.push_back(*tangent);
}

void MemoryMesh::ClearTangents() {
    Enter(MeshOperation::ClearTangents);
    output_.tangents.clear();
}

// Only the position records are counted; a shorter normal or texture-coordinate list shows up as
// MeshIndexError when its record is queried.
std::uint32_t MemoryMesh::GetNumFaces() {
    Enter(MeshOperation::GetNumFaces);
    const std::size_t faces = data_.face_position_indices.size();
    if (faces > std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("GetNumFaces: " + std::to_string(faces) +
                                " faces do not fit a 32-bit count");
    }
    return static_cast<std::uint32_t>(faces);
}

void MemoryMesh::AddFaceTangentIndices(const FaceIndices* indices) {
    Enter(MeshOperation::AddFaceTangentIndices, output_.face_tangent_indices.size());
    output_.face_tangent_indices.push_back(*indices);
}

void MemoryMesh::ClearFaceTangentIndices() {
    Enter(MeshOperation::ClearFaceTangentIndices);
    output_.face_tangent_indices.clear();
}

void MemoryMesh::AddFaceBinormalIndices(const FaceIndices* indices) {
    Enter(MeshOperation::AddFaceBinormalIndices, output_.face_binormal_indices.size());
    output_.face_binormal_indices.push_back(*indices);
}

void MemoryMesh::ClearFaceBinormalIndices() {
    Enter(MeshOperation::ClearFaceBinormalIndices);
    output_.face_binormal_indices.clear();
}

// The arguments are only recorded; the result is the preset value, 0 unless set.
std::uintptr_t MemoryMesh::DelegateTargetA(std::uintptr_t first, std::uintptr_t second) {
    Enter(MeshOperation::DelegateTargetA, first, second);
    return delegate_results_[0];
}

std::uintptr_t MemoryMesh::DelegateTargetB(std::uintptr_t first, std::uintptr_t second) {
    Enter(MeshOperation::DelegateTargetB, first, second);
    return delegate_results_[1];
}

const Vec3* MemoryMesh::GetPosition(std::uint32_t index) {
    Enter(MeshOperation::GetPosition, index);
    return Checked(data_.positions, index, MeshOperation::GetPosition, "position index");
}

const Vec3* MemoryMesh::GetNormal(std::uint32_t index) {
    Enter(MeshOperation::GetNormal, index);
    return Checked(data_.normals, index, MeshOperation::GetNormal, "normal index");
}

const TexCoord* MemoryMesh::GetTexCoord(std::uint32_t index) {
    Enter(MeshOperation::GetTexCoord, index);
    return Checked(data_.texcoords, index, MeshOperation::GetTexCoord, "texture coordinate index");
}

const FaceIndices* MemoryMesh::GetFacePositionIndices(std::uint32_t face) {
    Enter(MeshOperation::GetFacePositionIndices, face);
    return Checked(data_.face_position_indices, face, MeshOperation::GetFacePositionIndices,
                   "face");
}

const FaceIndices* MemoryMesh::GetFaceNormalIndices(std::uint32_t face) {
    Enter(MeshOperation::GetFaceNormalIndices, face);
    return Checked(data_.face_normal_indices, face, MeshOperation::GetFaceNormalIndices, "face");
}

const FaceIndices* MemoryMesh::GetFaceTexCoordIndices(std::uint32_t face) {
    Enter(MeshOperation::GetFaceTexCoordIndices, face);
    return Checked(data_.face_texcoord_indices, face, MeshOperation::GetFaceTexCoordIndices,
                   "face");
}

}  // namespace host
