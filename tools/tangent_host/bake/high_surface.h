// The detailed surface a bake traces: every mesh of HIGH's file as one list
// of triangles (quads split as the calculator splits them), each corner with
// its normal.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_HIGH_SURFACE_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_HIGH_SURFACE_H

#include <array>
#include <cstdint>
#include <vector>

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

using QuarvelC_SDK_105::Vec3;

struct HighSurface {
    std::vector<Vec3> positions;                          // every mesh's, one after another
    std::vector<std::array<std::uint32_t, 3>> triangles;  // into positions
    std::vector<std::array<Vec3, 3>> normals;             // per triangle, its corners'
};

// Throws InputError naming the mesh and face where a face refers to a
// position or normal past the end of its list.
HighSurface HighSurfaceOf(const std::vector<ImportedMesh>& meshes);

// A face record's corner count and its corners' indices.
inline std::uint32_t FaceCornerCount(const host::FaceIndices& record) {
    return 3 + (record.entries[0] & 1u);
}
inline std::uint32_t FaceCornerIndex(const host::FaceIndices& record, std::uint32_t corner) {
    return record.entries[corner] >> 1;
}

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_HIGH_SURFACE_H
