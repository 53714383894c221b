#include "tools/tangent_host/convert/raster.h"

#include <algorithm>
#include <cmath>

namespace tangent_host {

namespace {

bool Before(const TexelPoint& a, const TexelPoint& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Twice the signed area of (a, b, p), positive when p lies to the right of
// a -> b on the image (y down).  Computed from the edge's lower end point in
// (x, y) order, so the two triangles on a shared edge get exactly opposite
// values and the fill rule can decide a centre that lies on it.
double EdgeFunction(const TexelPoint& a, const TexelPoint& b, const TexelPoint& p) {
    if (Before(b, a)) {
        return -EdgeFunction(b, a, p);
    }
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// An edge running from `from` to `to`, with the triangle on its right: it is
// a top edge when it runs to the right, a left edge when it runs upwards.
// Reversing an edge reverses the answer, so a shared edge has one owner.
bool IsTopLeft(const TexelPoint& from, const TexelPoint& to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    return dy < 0 || (dy == 0 && dx > 0);
}

// At most two repetitions of the texture, so that a face mapped with huge
// texture coordinates costs no more than one that covers the map twice.
void ClipToTwoRepetitions(double low, double& high, int side) {
    high = std::fmin(high, low + 2.0 * side);
}

}  // namespace

RasterTriangle SetUpTriangle(const MapTriangle& triangle, int width, int height) {
    RasterTriangle raster;
    raster.points = {triangle.points[0], triangle.points[1], triangle.points[2]};
    const auto& p = raster.points;
    const double signed_area = EdgeFunction(p[0], p[1], p[2]);
    if (!(signed_area != 0.0) || !std::isfinite(signed_area)) {
        return raster;   // covers nothing
    }
    raster.clockwise = signed_area > 0;
    raster.area = std::fabs(signed_area);
    for (std::size_t i = 0; i < 3; ++i) {
        const TexelPoint& from = p[(i + 1) % 3];
        const TexelPoint& to = p[(i + 2) % 3];
        raster.owns_edge[i] = raster.clockwise ? IsTopLeft(from, to) : IsTopLeft(to, from);
    }
    const double min_x = std::fmin(std::fmin(p[0].x, p[1].x), p[2].x);
    const double min_y = std::fmin(std::fmin(p[0].y, p[1].y), p[2].y);
    double max_x = std::fmax(std::fmax(p[0].x, p[1].x), p[2].x);
    double max_y = std::fmax(std::fmax(p[0].y, p[1].y), p[2].y);
    ClipToTwoRepetitions(min_x, max_x, width);
    ClipToTwoRepetitions(min_y, max_y, height);
    // the centre of texel i is at i + 0.5
    raster.first_column = static_cast<int>(std::ceil(min_x - 0.5));
    raster.last_column = static_cast<int>(std::floor(max_x - 0.5));
    raster.first_row = static_cast<int>(std::ceil(min_y - 0.5));
    raster.last_row = static_cast<int>(std::floor(max_y - 0.5));
    return raster;
}

void CoveredInRow(const RasterTriangle& triangle, int tiled_row,
                  std::vector<CoveredTexel>& covered) {
    covered.clear();
    if (triangle.area == 0.0 || tiled_row < triangle.first_row || tiled_row > triangle.last_row) {
        return;
    }
    const auto& p = triangle.points;
    const double sign = triangle.clockwise ? 1.0 : -1.0;
    const double y = tiled_row + 0.5;
    for (int column = triangle.first_column; column <= triangle.last_column; ++column) {
        const TexelPoint centre{column + 0.5, y};
        std::array<double, 3> edge{};
        bool inside = true;
        for (std::size_t i = 0; i < 3 && inside; ++i) {
            edge[i] = sign * EdgeFunction(p[(i + 1) % 3], p[(i + 2) % 3], centre);
            inside = edge[i] > 0 || (edge[i] == 0 && triangle.owns_edge[i]);
        }
        if (inside) {
            covered.push_back({column,
                               {static_cast<float>(edge[0] / triangle.area),
                                static_cast<float>(edge[1] / triangle.area),
                                static_cast<float>(edge[2] / triangle.area)}});
        }
    }
}

}  // namespace tangent_host
