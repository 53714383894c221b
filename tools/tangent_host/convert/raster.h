// Which texel centres a triangle in texel space covers, and with which
// barycentric weights.  The fill rule is the top-left rule: a centre on an
// edge shared by two triangles belongs to exactly one of them, the one for
// which the edge is a top edge (horizontal, the triangle below it) or a left
// edge; so a mesh without overlaps covers each centre at most once and leaves
// no gaps along its edges.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_RASTER_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_RASTER_H

#include <array>
#include <vector>

#include "tools/tangent_host/convert/triangles.h"

namespace tangent_host {

// A triangle ready to be drawn.  Rows and columns are those of the texture
// repeated in every direction ("tiled"): a texel of the map is the tiled one
// taken modulo the map's width and height.
struct RasterTriangle {
    std::array<TexelPoint, 3> points{};
    double area = 0.0;           // positive, or zero for a triangle that covers nothing
    bool clockwise = false;      // the corners' order on the image (y down)
    std::array<bool, 3> owns_edge{};   // edge i runs from corner i + 1 to i + 2
    int first_row = 0;           // tiled rows and columns of the bounding box
    int last_row = -1;
    int first_column = 0;
    int last_column = -1;
};

struct CoveredTexel {
    int tiled_column;
    std::array<float, 3> weights;   // of the triangle's three corners
};

// A triangle whose extent is larger than twice the map in a direction is
// drawn over the first two repetitions only (it covers every texel by then).
RasterTriangle SetUpTriangle(const MapTriangle& triangle, int width, int height);

// The texel centres of one tiled row that the triangle covers, left to right.
void CoveredInRow(const RasterTriangle& triangle, int tiled_row,
                  std::vector<CoveredTexel>& covered);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_RASTER_H
