/*
 * Builds benchmark meshes in memory, each with at least the asked number of face corners. MakeMesh
 * picks the builder for a shape: the grid, the sphere and the cluster are generated from formulas,
 * while the soup is cut from the triangle sphere and the coincident grid is a flattened quad grid.
 * The builders append one position, texture coordinate and normal per vertex, so a single index
 * serves all three lists. Sizes round up to whole cells or faces, so CornerCountOf gives the count
 * a mesh really has.
 */
#include "bench/bench_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace bench_mesh {

namespace {

using QuarvelC_SDK_105::FaceIndices;
using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;

// Correct only while the three attribute lists grow in step, as one record indexes them all.
void AddSharedFace(host::MeshData& data, const std::vector<std::uint32_t>& corners) {
    const FaceIndices record = host::MakeFaceIndices(corners);
    data.face_position_indices.push_back(record);
    data.face_texcoord_indices.push_back(record);
    data.face_normal_indices.push_back(record);
}

// Cells along one side, rounded up so that the mesh never falls short: 1000 corners at 4 per cell
// give sqrt(250) = 15.8, so 16, and 16 x 16 quads have 1024 corners. Callers divide by the result,
// so corners must be at least 1.
std::uint32_t SideFor(std::uint32_t corners, double corners_per_cell) {
    return static_cast<std::uint32_t>(std::ceil(std::sqrt(corners / corners_per_cell)));
}

// n x n quads over the unit square in z = 0, vertices shared.
host::MeshData QuadGrid(std::uint32_t corners) {
    const std::uint32_t n = SideFor(corners, 4.0);
    host::MeshData data;
    for (std::uint32_t y = 0; y <= n; ++y) {
        for (std::uint32_t x = 0; x <= n; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(n);
            const float v = static_cast<float>(y) / static_cast<float>(n);
            data.positions.push_back({u, v, 0.0f});
            data.texcoords.push_back({u, v});
            data.normals.push_back({0.0f, 0.0f, 1.0f});
        }
    }
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            // Rows hold n + 1 vertices, so a + n + 1 lies directly above a. With n = 2, the cell x
            // = 1, y = 0 becomes 1, 2, 5, 4, counter-clockwise seen from +z, which agrees with the
            // normals.
            const std::uint32_t a = y * (n + 1) + x;
            AddSharedFace(data, {a, a + 1, a + n + 2, a + n + 1});
        }
    }
    return data;
}

// A unit sphere of `rings` x `segments` cells with a texture seam (the
// first and last column of vertices coincide) and rows of pole vertices.
host::MeshData Sphere(std::uint32_t corners, bool quads) {
    // There are 2 x rings² cells, of 4 corners as a quad or 6 as two triangles, hence 8 and 12.
    // Asking for 1000 in triangles gives 10 rings, 20 segments and 1200 corners.
    const std::uint32_t rings = SideFor(corners, quads ? 8.0 : 12.0);
    const std::uint32_t segments = 2 * rings;
    host::MeshData data;
    for (std::uint32_t ring = 0; ring <= rings; ++ring) {
        const double theta = std::numbers::pi * ring / rings;
        for (std::uint32_t segment = 0; segment <= segments; ++segment) {
            const double phi = 2.0 * std::numbers::pi * segment / segments;
            const Vec3 p{static_cast<float>(std::sin(theta) * std::cos(phi)),
                         static_cast<float>(std::sin(theta) * std::sin(phi)),
                         static_cast<float>(std::cos(theta))};
            data.positions.push_back(p);
            // On a unit sphere about the origin the position is also the outward normal.
            data.normals.push_back(p);
            data.texcoords.push_back({static_cast<float>(segment) / static_cast<float>(segments),
                                      static_cast<float>(ring) / static_cast<float>(rings)});
        }
    }
    for (std::uint32_t ring = 0; ring < rings; ++ring) {
        for (std::uint32_t segment = 0; segment < segments; ++segment) {
            const std::uint32_t a = ring * (segments + 1) + segment;
            const std::uint32_t b = a + segments + 1;
            // Both windings face outwards. In the pole rows one edge of each cell shrinks to
            // nearly nothing, so one of its two triangles has almost no area; it is kept, which
            // leaves the corner count regular.
            if (quads) {
                AddSharedFace(data, {a, b, b + 1, a + 1});
            } else {
                AddSharedFace(data, {a, b, b + 1});
                AddSharedFace(data, {a, b + 1, a + 1});
            }
        }
    }
    return data;
}

// The sphere's triangles in a random order, every corner with vertices of
// its own (bit-identical to its neighbours').
host::MeshData TriangleSoup(std::uint32_t corners) {
    const host::MeshData sphere = Sphere(corners, false);
    std::vector<std::uint32_t> order(sphere.face_position_indices.size());
    for (std::uint32_t face = 0; face < order.size(); ++face) {
        order[face] = face;
    }
    // The fixed seed repeats the same order from run to run, so timings stay comparable.
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    host::MeshData data;
    for (const std::uint32_t face : order) {
        std::vector<std::uint32_t> own;
        for (std::uint32_t corner = 0; corner < 3; ++corner) {
            // The vertex index sits above the entry's lowest bit, so 14 and 15 both mean vertex 7.
            const std::uint32_t index = sphere.face_position_indices[face].entries[corner] >> 1;
            // Taken before the position is appended, when the list's size is the new vertex's
            // index.
            own.push_back(static_cast<std::uint32_t>(data.positions.size()));
            data.positions.push_back(sphere.positions[index]);
            data.texcoords.push_back(sphere.texcoords[index]);
            data.normals.push_back(sphere.normals[index]);
        }
        AddSharedFace(data, own);
    }
    return data;
}

// The quad grid with every position moved to the origin: only the texture
// coordinates tell the corners apart.
host::MeshData CoincidentGrid(std::uint32_t corners) {
    host::MeshData data = QuadGrid(corners);
    std::fill(data.positions.begin(), data.positions.end(), Vec3{0.0f, 0.0f, 0.0f});
    return data;
}

// Triangles whose distinct corners all lie within the tolerance of each
// other: every corner matches every corner, the one case that stays
// quadratic.
host::MeshData CrowdedCluster(std::uint32_t corners) {
    host::MeshData data;
    // Rounds up to whole triangles: 1000 corners give 334 faces, 1002 corners.
    const std::uint32_t faces = (corners + 2) / 3;
    for (std::uint32_t i = 0; i < faces * 3; ++i) {
        // near zero, where floats are fine enough for every corner to differ
        const float offset = 5e-6f * static_cast<float>(i) / static_cast<float>(faces * 3);
        data.positions.push_back({offset, 0.0f, 0.0f});
        data.texcoords.push_back({0.0f, offset});
        data.normals.push_back({0.0f, 0.0f, 1.0f});
    }
    for (std::uint32_t face = 0; face < faces; ++face) {
        AddSharedFace(data, {3 * face, 3 * face + 1, 3 * face + 2});
    }
    return data;
}

}  // namespace

std::string NameOf(Shape shape) {
    switch (shape) {
    case Shape::QuadGrid: return "quad_grid";
    case Shape::TriangleSphere: return "triangle_sphere";
    case Shape::QuadSphere: return "quad_sphere";
    case Shape::TriangleSoup: return "triangle_soup";
    case Shape::CoincidentGrid: return "coincident_grid";
    case Shape::CrowdedCluster: return "crowded_cluster";
    }
    // Reached only by a value that is none of the enumerators; MakeMesh returns an empty mesh for
    // one.
    return "unknown";
}

host::MeshData MakeMesh(Shape shape, std::uint32_t corners) {
    switch (shape) {
    case Shape::QuadGrid: return QuadGrid(corners);
    case Shape::TriangleSphere: return Sphere(corners, false);
    case Shape::QuadSphere: return Sphere(corners, true);
    case Shape::TriangleSoup: return TriangleSoup(corners);
    case Shape::CoincidentGrid: return CoincidentGrid(corners);
    case Shape::CrowdedCluster: return CrowdedCluster(corners);
    }
    return {};
}

std::size_t CornerCountOf(const host::MeshData& data) {
    std::size_t corners = 0;
    for (const FaceIndices& face : data.face_position_indices) {
        // The lowest bit of a record's first entry marks a quad, so this adds 4 for a quad and 3
        // for a triangle.
        corners += 3 + (face.entries[0] & 1u);
    }
    return corners;
}

}  // namespace bench_mesh
