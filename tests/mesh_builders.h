// Small meshes for the tests, built corner by corner: every corner gets
// position, texture coordinate and normal of its own index.
#ifndef VELBROOK_TESTS_MESH_BUILDERS_H
#define VELBROOK_TESTS_MESH_BUILDERS_H

#include <cstdint>
#include <vector>

#include "host/memory_mesh.h"

namespace testing_mesh {

using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;

struct Corner {
    Vec3 position;
    TexCoord texcoord;
    Vec3 normal{0, 0, 1};
};

// Appends a face of three or four corners with fresh vertices.
inline void AddFace(host::MemoryMesh& mesh, const std::vector<Corner>& corners) {
    std::vector<std::uint32_t> indices;
    for (const Corner& corner : corners) {
        indices.push_back(static_cast<std::uint32_t>(mesh.data().positions.size()));
        mesh.data().positions.push_back(corner.position);
        mesh.data().texcoords.push_back(corner.texcoord);
        mesh.data().normals.push_back(corner.normal);
    }
    mesh.AddFace(indices);
}

// A right triangle with its right angle at `origin` and legs along +x and
// +y, UV-mapped so that its tangent is +x.
inline std::vector<Corner> RightTriangle(Vec3 origin, float size = 1.0f) {
    return {{origin, {0, 0}},
            {{origin.x + size, origin.y, origin.z}, {1, 0}},
            {{origin.x, origin.y + size, origin.z}, {0, 1}}};
}

// The same triangle with its texture turned a quarter: its tangent is +y.
inline std::vector<Corner> QuarterTurnedTriangle(Vec3 origin, float size = 1.0f) {
    return {{origin, {0, 0}},
            {{origin.x, origin.y + size, origin.z}, {1, 0}},
            {{origin.x - size, origin.y, origin.z}, {0, 1}}};
}

// A UV-mapped square with its corner 0 at `origin`: tangent +x.
inline std::vector<Corner> Square(Vec3 origin, float size = 1.0f) {
    return {{origin, {0, 0}},
            {{origin.x + size, origin.y, origin.z}, {1, 0}},
            {{origin.x + size, origin.y + size, origin.z}, {1, 1}},
            {{origin.x, origin.y + size, origin.z}, {0, 1}}};
}

}  // namespace testing_mesh

#endif  // VELBROOK_TESTS_MESH_BUILDERS_H
