/*
 * Flattens a calculated mesh into one row per face corner by following each face's index records
 * into the attribute lists. The record counts of the output are checked first, then each index as
 * it is looked up, so a mismatch ends in an exception and no partial list is returned. Rows come
 * out in face order, then corner order.
 */
#include "tools/tangent_host/common/corner_rows.h"

#include <string>

namespace tangent_host {

namespace {

// Returns a reference into the list, valid only as long as the list is; `what` names the list in
// the error text.
template <typename Record>
const Record& At(const std::vector<Record>& list, std::uint32_t index, const char* what) {
    if (index >= list.size()) {
        throw OutputShapeError(std::string(what) + " index " + std::to_string(index) +
                               " is past the end of the list (" + std::to_string(list.size()) +
                               ")");
    }
    return list[index];
}

// The lowest bit of the first entry tells a quad from a triangle, and the remaining bits hold the
// index. A first entry of 10 means three corners and index 5; 11 means four corners and the same
// index 5.
std::uint32_t CornerCount(const host::FaceIndices& record) { return 3 + (record.entries[0] & 1u); }

std::uint32_t IndexOf(const host::FaceIndices& record, std::uint32_t corner) {
    return record.entries[corner] >> 1;
}

// Has to run before the rows are built, because the loop there reads the tangent and binormal
// records with unchecked subscripts.
void CheckRecordCounts(const CalculatedMesh& mesh) {
    const std::size_t faces = mesh.data.face_position_indices.size();
    if (mesh.output.face_tangent_indices.size() != faces ||
        mesh.output.face_binormal_indices.size() != faces) {
        throw OutputShapeError("the calculator wrote " +
                               std::to_string(mesh.output.face_tangent_indices.size()) +
                               " tangent and " +
                               std::to_string(mesh.output.face_binormal_indices.size()) +
                               " binormal index records for " + std::to_string(faces) + " faces");
    }
}

}  // namespace

std::vector<CornerRow> CornerRowsOf(const CalculatedMesh& mesh) {
    CheckRecordCounts(mesh);
    const host::MeshData& data = mesh.data;
    const host::MeshOutput& output = mesh.output;
    std::vector<CornerRow> rows;
    for (std::uint32_t face = 0; face < data.face_position_indices.size(); ++face) {
        const host::FaceIndices& positions = data.face_position_indices[face];
        // A normal or texture coordinate record missing from the input throws std::out_of_range
        // here, not OutputShapeError.
        const host::FaceIndices& normals = data.face_normal_indices.at(face);
        const host::FaceIndices& texcoords = data.face_texcoord_indices.at(face);
        const host::FaceIndices& tangents = output.face_tangent_indices[face];
        const host::FaceIndices& binormals = output.face_binormal_indices[face];
        // The position record alone sets the number of corners; the low bits of the other records
        // are shifted away unread.
        for (std::uint32_t corner = 0; corner < CornerCount(positions); ++corner) {
            CornerRow row{};
            row.face = face;
            row.corner = corner;
            row.position = At(data.positions, IndexOf(positions, corner), "position");
            row.texcoord = At(data.texcoords, IndexOf(texcoords, corner), "texture coordinate");
            row.normal = At(data.normals, IndexOf(normals, corner), "normal");
            row.tangent_index = IndexOf(tangents, corner);
            row.tangent = At(output.tangents, row.tangent_index, "tangent");
            row.binormal = At(output.binormals, IndexOf(binormals, corner), "binormal");
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace tangent_host
