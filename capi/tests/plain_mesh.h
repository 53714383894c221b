// A mesh as a C caller keeps it (float arrays, per-corner index arrays, a
// corner count per face), the same mesh as the reference host's MemoryMesh,
// and the results of both ways of calculating it, one row per corner.
#ifndef VELBROOK_CAPI_TESTS_PLAIN_MESH_H
#define VELBROOK_CAPI_TESTS_PLAIN_MESH_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/memory_mesh.h"
#include "velbrook/velbrook.h"

namespace capi_testing {

struct PlainMesh {
    std::vector<float> positions;  // 3 a vertex
    std::vector<float> texcoords;  // 2 a vertex
    std::vector<float> normals;    // 3 a vertex
    std::vector<velbrook_uint32> corner_counts;
    std::vector<velbrook_uint32> position_indices;
    std::vector<velbrook_uint32> texcoord_indices;
    std::vector<velbrook_uint32> normal_indices;

    std::size_t corners() const { return position_indices.size(); }
    // The C interface's view of the arrays, packed.
    velbrook_mesh View() const;
};

struct CornerResults {
    std::vector<float> tangents;   // 3 a corner
    std::vector<float> binormals;  // 3 a corner
    std::vector<velbrook_uint32> welded;
};

// The same mesh as the host would fill it in.
void FillMemoryMesh(const PlainMesh& plain, host::MemoryMesh& mesh);

// Calculate through the module's table, expanded to one row per corner by the
// face records; fails the test if an error was reported.
CornerResults TableResults(const PlainMesh& plain);

// velbrook_calculate; fails the test unless it answers VELBROOK_OK.
CornerResults CApiResults(const PlainMesh& plain);
CornerResults CApiResults(const velbrook_mesh& mesh, std::size_t corners);

// v/vt/vn and faces of 3 or 4 corners written v/vt/vn, as the bundled
// examples are.
PlainMesh ReadObj(const std::string& path);

struct RandomMeshShape {
    std::uint32_t faces = 200;
    // fewer distinct values than corners, so that many corners weld
    std::uint32_t vertices = 40;
    bool quads = true;
    bool special_values = false;  // NaN, infinities, signed zeros, tiny values
};
PlainMesh RandomMesh(std::uint32_t seed, const RandomMeshShape& shape);

}  // namespace capi_testing

#endif  // VELBROOK_CAPI_TESTS_PLAIN_MESH_H
