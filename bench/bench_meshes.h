// Meshes for the benchmarks, built to a corner count: UV-mapped grids of
// quads, UV spheres of triangles or quads, and a shuffled triangle soup.
#ifndef VELBROOK_BENCH_BENCH_MESHES_H
#define VELBROOK_BENCH_BENCH_MESHES_H

#include <cstdint>
#include <string>

#include "host/memory_mesh.h"

namespace bench_mesh {

enum class Shape : std::uint8_t {
    QuadGrid,
    TriangleSphere,
    QuadSphere,
    TriangleSoup,
    // for the pathological cases
    CoincidentGrid,     // every position the same, texture coordinates a grid
    CrowdedCluster,     // every corner within the tolerance of every other
};

std::string NameOf(Shape shape);

// A mesh of about `corners` face corners (never fewer than asked for).
host::MeshData MakeMesh(Shape shape, std::uint32_t corners);

std::size_t CornerCountOf(const host::MeshData& data);

}  // namespace bench_mesh

#endif  // VELBROOK_BENCH_BENCH_MESHES_H
