// The faces of calculated meshes as triangles in texel space, each corner
// with the frame the texels inside are converted with: the mesh's normal and
// the tangent and binormal the calculator appended for that corner.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_TRIANGLES_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_TRIANGLES_H

#include <cstdint>
#include <vector>

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/common/calculation.h"

namespace tangent_host {

using QuarvelC_SDK_105::Vec3;

struct TexelPoint {
    double x;   // u times the map's width: grows to the right
    double y;   // (1 - v) times its height: row 0 is the top, at v near 1
};

struct CornerFrame {
    Vec3 normal;
    Vec3 binormal;
    Vec3 tangent;
};

struct MapTriangle {
    TexelPoint points[3];
    CornerFrame frames[3];
};

struct MapTriangles {
    std::vector<MapTriangle> triangles;   // in face order, a quad as two
    std::uint64_t wrapped_faces = 0;      // with a texture coordinate outside [0, 1]
    std::uint64_t unmapped_faces = 0;     // with a texture coordinate that is not finite
};

// Appends the faces of mesh to triangles for a map of width x height texels.
// A quad is split into (0, 1, 2) and (0, 2, 3), as the calculator splits it
// for its frames.  A face with texture coordinates outside [0, 1] is moved by
// whole textures so that its smallest u and v lie in [0, 1); the rasteriser
// wraps what still lies beyond.  A face with a coordinate that is not finite
// is left out.  Throws OutputShapeError (corner_rows.h) when the calculator's
// output does not line up with the mesh.
void AppendMapTriangles(const CalculatedMesh& mesh, int width, int height,
                        MapTriangles& triangles);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_TRIANGLES_H
