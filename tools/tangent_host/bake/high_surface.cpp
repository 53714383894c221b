/*
 * Flattens imported meshes into one triangle list with shared position indices and per-corner
 * normals. A first pass over the meshes counts positions and triangles, so that the total can be
 * checked and the storage reserved; a second appends mesh by mesh, shifting each mesh's indices
 * past the positions already stored. Triangles and normals are pushed in pairs, so entry i of one
 * belongs to entry i of the other.
 */
#include "tools/tangent_host/bake/high_surface.h"

#include <string>

namespace tangent_host {

namespace {

// A quad's halves share the diagonal from corner 0 to corner 2; a triangle uses the first row
// alone.
constexpr std::uint32_t kSplitCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};

std::uint32_t CheckedIndex(const host::FaceIndices& record, std::uint32_t corner,
                           std::size_t size, const ImportedMesh& mesh, std::size_t face,
                           const char* what) {
    const std::uint32_t index = FaceCornerIndex(record, corner);
    if (index >= size) {
        throw InputError("mesh '" + mesh.label + "': face " + std::to_string(face) + " refers to " +
                         what + " " + std::to_string(index) + " of " + std::to_string(size));
    }
    return index;
}

void AppendMesh(const ImportedMesh& mesh, HighSurface& surface) {
    const host::MeshData& data = mesh.data;
    // One face number reads both lists below, so they must be equally long.
    if (data.face_normal_indices.size() != data.face_position_indices.size()) {
        throw InputError("mesh '" + mesh.label + "': its faces' normal records do not match");
    }
    // With 100 positions already stored, this mesh's index 5 becomes 105. The cast loses nothing
    // because HighSurfaceOf has bounded the total. Normals are copied by value and need no such
    // shift.
    const auto base = static_cast<std::uint32_t>(surface.positions.size());
    surface.positions.insert(surface.positions.end(), data.positions.begin(),
                             data.positions.end());
    for (std::size_t face = 0; face < data.face_position_indices.size(); ++face) {
        const host::FaceIndices& positions = data.face_position_indices[face];
        const host::FaceIndices& normals = data.face_normal_indices[face];
        const std::uint32_t halves = FaceCornerCount(positions) == 4 ? 2 : 1;
        for (std::uint32_t half = 0; half < halves; ++half) {
            std::array<std::uint32_t, 3> triangle{};
            std::array<Vec3, 3> corner_normals{};
            for (std::size_t i = 0; i < 3; ++i) {
                const std::uint32_t corner = kSplitCorners[half][i];
                triangle[i] = base + CheckedIndex(positions, corner, data.positions.size(), mesh,
                                                  face, "position");
                corner_normals[i] = data.normals[CheckedIndex(
                    normals, corner, data.normals.size(), mesh, face, "normal")];
            }
            surface.triangles.push_back(triangle);
            surface.normals.push_back(corner_normals);
        }
    }
}

}  // namespace

HighSurface HighSurfaceOf(const std::vector<ImportedMesh>& meshes) {
    HighSurface surface;
    std::size_t positions = 0;
    std::size_t triangles = 0;
    for (const ImportedMesh& mesh : meshes) {
        positions += mesh.data.positions.size();
        for (const host::FaceIndices& record : mesh.data.face_position_indices) {
            triangles += FaceCornerCount(record) == 4 ? 2 : 1;
        }
    }
    // Triangle indices have 32 bits, so a larger total would wrap them; this has to come before
    // the first AppendMesh.
    if (positions > UINT32_MAX) {
        throw InputError("holds more than 2^32 positions");
    }
    surface.positions.reserve(positions);
    surface.triangles.reserve(triangles);
    surface.normals.reserve(triangles);
    for (const ImportedMesh& mesh : meshes) {
        AppendMesh(mesh, surface);
    }
    return surface;
}

}  // namespace tangent_host
