/*
 * Turns the corner rows of a calculated mesh into triangles in texel space. AppendMapTriangles
 * gathers neighbouring rows of the same face, and AppendFace rejects or splits that face, with
 * WrapOffset choosing its shift and TriangleOf applying it. Results and counts are added to what
 * the caller passes in, so several meshes can share one MapTriangles.
 */
#include "tools/tangent_host/convert/triangles.h"

#include <array>
#include <cmath>

#include "tools/tangent_host/common/corner_rows.h"

namespace tangent_host {

namespace {

// The rows of one face: three or four corners.
struct FaceCorners {
    // Points into the rows held by AppendMapTriangles, and is valid only while they live.
    const CornerRow* first;
    std::size_t count;
};

bool InUnitSquare(const TexCoord& t) { return t.u >= 0 && t.u <= 1 && t.v >= 0 && t.v <= 1; }

bool IsFinite(const TexCoord& t) { return std::isfinite(t.u) && std::isfinite(t.v); }

// The whole textures to move the face by, so its smallest u and v lie in
// [0, 1); none for a face inside the unit square.
std::array<double, 2> WrapOffset(const FaceCorners& face, bool& wrapped) {
    wrapped = false;
    double u = INFINITY;
    double v = INFINITY;
    for (std::size_t i = 0; i < face.count; ++i) {
        const TexCoord& t = face.first[i].texcoord;
        wrapped = wrapped || !InUnitSquare(t);
        u = std::fmin(u, static_cast<double>(t.u));
        v = std::fmin(v, static_cast<double>(t.v));
    }
    // Without this exit, a face lying wholly on u = 1 would be moved to u = 0.
    if (!wrapped) {
        return {0.0, 0.0};
    }
    // A face with u from -0.25 to 0.5 gets -1, and subtracting that moves it to 0.75 to 1.5.
    return {std::floor(u), std::floor(v)};
}

MapTriangle TriangleOf(const FaceCorners& face, const std::array<std::size_t, 3>& corners,
                       const std::array<double, 2>& offset, int width, int height) {
    MapTriangle triangle{};
    for (std::size_t i = 0; i < 3; ++i) {
        const CornerRow& row = face.first[corners[i]];
        const double u = static_cast<double>(row.texcoord.u) - offset[0];
        const double v = static_cast<double>(row.texcoord.v) - offset[1];
        // v grows upwards but rows grow downwards: v = 0.75 on a map 256 high gives y = 64.
        triangle.points[i] = {u * width, (1.0 - v) * height};
        triangle.frames[i] = {row.normal, row.binormal, row.tangent};
    }
    return triangle;
}

void AppendFace(const FaceCorners& face, int width, int height, MapTriangles& triangles) {
    for (std::size_t i = 0; i < face.count; ++i) {
        // All corners are checked before anything is appended, so a rejected face leaves no half
        // quad and is not counted as wrapped.
        if (!IsFinite(face.first[i].texcoord)) {
            ++triangles.unmapped_faces;
            return;
        }
    }
    bool wrapped = false;
    // One offset serves both halves of a quad, which keeps them joined along the diagonal.
    const std::array<double, 2> offset = WrapOffset(face, wrapped);
    triangles.wrapped_faces += wrapped ? 1 : 0;
    triangles.triangles.push_back(TriangleOf(face, {0, 1, 2}, offset, width, height));
    if (face.count == 4) {
        triangles.triangles.push_back(TriangleOf(face, {0, 2, 3}, offset, width, height));
    }
}

}  // namespace

void AppendMapTriangles(const CalculatedMesh& mesh, int width, int height,
                        MapTriangles& triangles) {
    const std::vector<CornerRow> rows = CornerRowsOf(mesh);
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t count = 1;
        // Only adjacent rows are grouped, so a face's corners must follow one another.
        while (first + count < rows.size() && rows[first + count].face == rows[first].face) {
            ++count;
        }
        AppendFace({&rows[first], count}, width, height, triangles);
        first += count;
    }
}

}  // namespace tangent_host
