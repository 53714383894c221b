// The generated meshes of the cross-ABI checks (tests/cross_abi) handed to
// velbrook_calculate as plain arrays, and a 64-bit digest of every corner's
// tangent, binormal and welded index.  Freestanding, so that the Linux tests
// and the Windows C host built in MSVC's binary interface compute the same
// digest of their own build of the library and compare it with the one in
// generated_mesh_digests.h.
#ifndef VELBROOK_CAPI_TESTS_GENERATED_MESH_DIGEST_H
#define VELBROOK_CAPI_TESTS_GENERATED_MESH_DIGEST_H

#include <stdint.h>

#include "tests/cross_abi/generated_mesh.h"
#include "velbrook/velbrook.h"

namespace capi_digest {

struct DigestResult {
    int status;
    uint64_t digest;
    size_t corners;
};

// Reads the mesh's attributes and face records into plain arrays through its
// own operations; the mesh is on the heap, the arrays and results in static
// storage (the largest mesh needs some 700 KB), so this is not for two threads at once.
inline DigestResult CalculateGeneratedMesh(const cross_abi::MeshShape& shape) {
    namespace sdk = QuarvelC_SDK_105;
    using cross_abi::GeneratedMesh;
    constexpr uint32_t kMaxCorners = GeneratedMesh::kMaxFaces * 4;
    static velbrook_uint32 counts[GeneratedMesh::kMaxFaces];
    static velbrook_uint32 positions[kMaxCorners];
    static velbrook_uint32 texcoords[kMaxCorners];
    static velbrook_uint32 normals[kMaxCorners];
    static float tangents[kMaxCorners * 3];
    static float binormals[kMaxCorners * 3];
    static velbrook_uint32 welded[kMaxCorners];

    GeneratedMesh* const generated = new GeneratedMesh(shape);
    GeneratedMesh& mesh = *generated;
    const uint32_t vertices = (shape.cells_x + 1) * (shape.cells_y + 1);
    size_t corners = 0;
    for (uint32_t face = 0; face < mesh.face_count(); ++face) {
        const sdk::FaceIndices position = *mesh.GetFacePositionIndices(face);
        const sdk::FaceIndices texcoord = *mesh.GetFaceTexCoordIndices(face);
        const sdk::FaceIndices normal = *mesh.GetFaceNormalIndices(face);
        counts[face] = (position.entries[0] & 1u) != 0 ? 4 : 3;
        for (uint32_t corner = 0; corner < counts[face]; ++corner) {
            positions[corners] = position.entries[corner] >> 1;
            texcoords[corners] = texcoord.entries[corner] >> 1;
            normals[corners] = normal.entries[corner] >> 1;
            ++corners;
        }
    }
    velbrook_mesh plain{};
    plain.positions = {&mesh.GetPosition(0)->x, vertices, 0};
    plain.texcoords = {&mesh.GetTexCoord(0)->u, size_t{3} * vertices, 0};
    plain.normals = {&mesh.GetNormal(0)->x, vertices, 0};
    plain.face_count = mesh.face_count();
    plain.corner_counts = counts;
    plain.position_indices = positions;
    plain.texcoord_indices = texcoords;
    plain.normal_indices = normals;
    const velbrook_output output{tangents, binormals, welded, kMaxCorners};
    char message[160];
    const int status = velbrook_calculate(&plain, &output, nullptr, nullptr, message, sizeof message);

    // FNV-1a; any NaN counts as the one quiet NaN (which NaN survives depends
    // on the operand order a compiler picks)
    uint64_t digest = 0xCBF29CE484222325ull;
    const auto mix = [&digest](const void* bytes, size_t size) {
        for (size_t at = 0; at < size; ++at) {
            digest = (digest ^ static_cast<const uint8_t*>(bytes)[at]) * 0x100000001B3ull;
        }
    };
    for (size_t corner = 0; corner < corners; ++corner) {
        for (size_t axis = 0; axis < 3; ++axis) {
            float values[2] = {tangents[corner * 3 + axis], binormals[corner * 3 + axis]};
            for (float& value : values) {
                value = value != value ? __builtin_nanf("") : value;
            }
            mix(values, sizeof values);
        }
        mix(&welded[corner], sizeof welded[corner]);
    }
    delete generated;
    return {status, digest, corners};
}

}  // namespace capi_digest

#endif  // VELBROOK_CAPI_TESTS_GENERATED_MESH_DIGEST_H
