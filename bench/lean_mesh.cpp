/*
 * Serves mesh queries straight from the records handed over at construction and collects a pass's
 * results in separate lists. Nothing here changes the records afterwards, so a pointer returned by
 * a query stays valid as long as the mesh. A pass first clears the output lists, then appends to
 * them; without the clearing, a second run would add its results behind those of the first.
 */
#include "bench/lean_mesh.h"

#include <utility>

#include "bench/bench_meshes.h"

namespace bench_mesh {

LeanMesh::LeanMesh(host::MeshData data) : data_(std::move(data)) {
    // Counted from data_, because the parameter has already been moved from. Two quads, for
    // instance, need room for 8 tangents, 8 binormals and 2 records of each kind.
    const std::size_t corners = CornerCountOf(data_);
    const std::size_t faces = data_.face_position_indices.size();
    output_.tangents.reserve(corners);
    output_.binormals.reserve(corners);
    output_.face_tangent_indices.reserve(faces);
    output_.face_binormal_indices.reserve(faces);
}

}  // namespace bench_mesh

namespace bench_mesh {

using FaceIndices = LeanMesh::FaceIndices;
using TexCoord = LeanMesh::TexCoord;
using Vec3 = LeanMesh::Vec3;

const char16_t* LeanMesh::GetName() { return data_.name.c_str(); }
std::int32_t LeanMesh::IsReady() { return data_.ready; }
void LeanMesh::AddBinormal(const Vec3* binormal) { output_.binormals.push_back(*binormal); }
// Clearing a vector keeps its capacity, so repeated passes reuse the reserved room without
// allocating.
void LeanMesh::ClearBinormals() { output_.binormals.clear(); }
void LeanMesh::AddTangent(const Vec3* tangent) { output_.tangents.push_back(*tangent); }
void LeanMesh::ClearTangents() { output_.tangents.clear(); }
// The position records set the count; the normal and texture coordinate records are read with the
// same face numbers and must be as many.
std::uint32_t LeanMesh::GetNumFaces() {
    return static_cast<std::uint32_t>(data_.face_position_indices.size());
}
void LeanMesh::AddFaceTangentIndices(const FaceIndices* indices) {
    output_.face_tangent_indices.push_back(*indices);
}
void LeanMesh::ClearFaceTangentIndices() { output_.face_tangent_indices.clear(); }
void LeanMesh::AddFaceBinormalIndices(const FaceIndices* indices) {
    output_.face_binormal_indices.push_back(*indices);
}
void LeanMesh::ClearFaceBinormalIndices() { output_.face_binormal_indices.clear(); }
std::uintptr_t LeanMesh::DelegateTargetA(std::uintptr_t, std::uintptr_t) { return 0; }
std::uintptr_t LeanMesh::DelegateTargetB(std::uintptr_t, std::uintptr_t) { return 0; }
// Takes a plain element number, not a packed record entry: the caller shifts the low bit off
// first, so entry 13 asks for element 6.
const Vec3* LeanMesh::GetPosition(std::uint32_t index) { return &data_.positions[index]; }
const Vec3* LeanMesh::GetNormal(std::uint32_t index) { return &data_.normals[index]; }
const TexCoord* LeanMesh::GetTexCoord(std::uint32_t index) { return &data_.texcoords[index]; }
const FaceIndices* LeanMesh::GetFacePositionIndices(std::uint32_t face) {
    return &data_.face_position_indices[face];
}
const FaceIndices* LeanMesh::GetFaceNormalIndices(std::uint32_t face) {
    return &data_.face_normal_indices[face];
}
const FaceIndices* LeanMesh::GetFaceTexCoordIndices(std::uint32_t face) {
    return &data_.face_texcoord_indices[face];
}

}  // namespace bench_mesh
