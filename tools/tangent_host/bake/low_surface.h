// The mesh a map is baked for: its faces as convert draws them (texel-space
// triangles with the calculator's frames at their corners), and beside each
// triangle its corners' positions on LOW and, with a cage, on the cage.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_LOW_SURFACE_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_LOW_SURFACE_H

#include <array>
#include <stdexcept>
#include <vector>

#include "tools/tangent_host/common/calculation.h"
#include "tools/tangent_host/convert/triangles.h"
#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

using CornerPositions = std::array<Vec3, 3>;

struct LowSurface {
    MapTriangles map;                      // as convert draws them, in face order
    std::vector<CornerPositions> corners;  // per map triangle: its corners on LOW
    std::vector<CornerPositions> cage;     // per map triangle: on the cage; empty without one
};

// The cage does not have LOW's faces and corners; the text says where not.
class CageMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Checks that cage mesh i has the faces of LOW mesh i, corner for corner,
// and that its faces' positions exist.  Throws CageMismatch.
void CheckCageMatches(const std::vector<ImportedMesh>& low, const std::vector<ImportedMesh>& cage);

// Appends a calculated LOW mesh for a map of width x height texels, with the
// cage's mesh of the same faces (nullptr: none).  Throws OutputShapeError
// (corner_rows.h) as AppendMapTriangles does.
void AppendLowMesh(const CalculatedMesh& mesh, const ImportedMesh* cage, int width, int height,
                   LowSurface& surface);

// The length of the diagonal of the box around the meshes' finite positions.
double BoundingDiagonal(const std::vector<ImportedMesh>& meshes);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_LOW_SURFACE_H
