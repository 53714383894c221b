/*
 * Builds the surface a map is baked for, keeping three lists in step: the map's triangles, their
 * corners on LOW and, with a cage, their corners on the cage. The cage is compared with LOW face
 * by face beforehand, because the later lookups use LOW's face and corner numbers on the cage
 * without a check. Each mesh is then appended to the map, its corner rows are grouped back into
 * faces, and those are split into the same triangles. The box diagonal is computed separately,
 * from positions alone.
 */
#include "tools/tangent_host/bake/low_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "tools/tangent_host/bake/high_surface.h"
#include "tools/tangent_host/common/corner_rows.h"

namespace tangent_host {

namespace {

constexpr std::size_t kSplitCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};

void CheckMeshMatches(const ImportedMesh& low, const ImportedMesh& cage) {
    const auto& low_faces = low.data.face_position_indices;
    const auto& cage_faces = cage.data.face_position_indices;
    const std::string names = "mesh '" + cage.label + "' (for LOW's '" + low.label + "')";
    // The loop below reads both lists by one face number, so their lengths are compared first.
    if (low_faces.size() != cage_faces.size()) {
        throw CageMismatch(names + " has " + std::to_string(cage_faces.size()) +
                           " faces, LOW's has " + std::to_string(low_faces.size()));
    }
    for (std::size_t face = 0; face < low_faces.size(); ++face) {
        const std::uint32_t corners = FaceCornerCount(cage_faces[face]);
        if (corners != FaceCornerCount(low_faces[face])) {
            throw CageMismatch(names + ": face " + std::to_string(face) + " has " +
                               std::to_string(corners) + " corners, LOW's has " +
                               std::to_string(FaceCornerCount(low_faces[face])));
        }
        for (std::uint32_t corner = 0; corner < corners; ++corner) {
            // CagePosition indexes the list without a check of its own and relies on this one.
            if (FaceCornerIndex(cage_faces[face], corner) >= cage.data.positions.size()) {
                throw CageMismatch(names + ": face " + std::to_string(face) +
                                   " refers to a position past the end of its list");
            }
        }
    }
}

bool IsFinite(const TexCoord& t) { return std::isfinite(t.u) && std::isfinite(t.v); }

// The cage's position of one corner of a face (checked by CheckCageMatches).
Vec3 CagePosition(const ImportedMesh& cage, std::uint32_t face, std::uint32_t corner) {
    const host::FaceIndices& record = cage.data.face_position_indices[face];
    return cage.data.positions[FaceCornerIndex(record, corner)];
}

// The positions of one face's triangles, in the order and with the faces
// AppendMapTriangles keeps: a face with a texture coordinate that is not
// finite is left out there, and so here.
void AppendFaceCorners(const CornerRow* rows, std::size_t count, const ImportedMesh* cage,
                       LowSurface& surface) {
    // One corner that is not finite drops the whole face, both halves of a quad included. Leaving
    // out just the half that holds it would put every later entry out of step with the map's
    // triangles.
    for (std::size_t i = 0; i < count; ++i) {
        if (!IsFinite(rows[i].texcoord)) {
            return;
        }
    }
    for (std::size_t half = 0; half < (count == 4 ? 2u : 1u); ++half) {
        CornerPositions low{};
        CornerPositions outer{};
        for (std::size_t i = 0; i < 3; ++i) {
            const CornerRow& row = rows[kSplitCorners[half][i]];
            low[i] = row.position;
            if (cage != nullptr) {
                outer[i] = CagePosition(*cage, row.face, row.corner);
            }
        }
        surface.corners.push_back(low);
        if (cage != nullptr) {
            surface.cage.push_back(outer);
        }
    }
}

}  // namespace

void CheckCageMatches(const std::vector<ImportedMesh>& low,
                      const std::vector<ImportedMesh>& cage) {
    if (low.size() != cage.size()) {
        throw CageMismatch("holds " + std::to_string(cage.size()) + " meshes to LOW's " +
                           std::to_string(low.size()));
    }
    for (std::size_t i = 0; i < low.size(); ++i) {
        CheckMeshMatches(low[i], cage[i]);
    }
}

void AppendLowMesh(const CalculatedMesh& mesh, const ImportedMesh* cage, int width, int height,
                   LowSurface& surface) {
    AppendMapTriangles(mesh, width, height, surface.map);
    const std::vector<CornerRow> rows = CornerRowsOf(mesh);
    // Rows of one face are taken to be adjacent, and a change of face number ends the group. Rows
    // of faces 0, 0, 0, 1, 1, 1, 1 give groups of 3 and 4, hence one triangle and then two.
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t count = 1;
        while (first + count < rows.size() && rows[first + count].face == rows[first].face) {
            ++count;
        }
        AppendFaceCorners(&rows[first], count, cage, surface);
        first += count;
    }
    // Both lists grow over all meshes appended so far, so the totals are compared. A triangle's
    // number in the map must find its own corners here.
    if (surface.corners.size() != surface.map.triangles.size()) {
        throw OutputShapeError("the faces' corners do not line up with the map's triangles");
    }
}

// Works in double, so the differences of float coordinates lose little. A box with sides 1, 2 and
// 2 gives 3.
double BoundingDiagonal(const std::vector<ImportedMesh>& meshes) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double low[3] = {kInfinity, kInfinity, kInfinity};
    double high[3] = {-kInfinity, -kInfinity, -kInfinity};
    for (const ImportedMesh& mesh : meshes) {
        for (const Vec3& p : mesh.data.positions) {
            const double c[3] = {p.x, p.y, p.z};
            // A position with even one coordinate that is not finite is skipped whole; an infinity
            // would make the diagonal infinite.
            if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2])) {
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], c[i]);
                high[i] = std::max(high[i], c[i]);
            }
        }
    }
    // Without a single finite position the bounds keep their starting infinities, low above high,
    // and the result is 0 instead of an infinity.
    if (!(low[0] <= high[0])) {
        return 0.0;
    }
    const double dx = high[0] - low[0];
    const double dy = high[1] - low[1];
    const double dz = high[2] - low[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace tangent_host
