// The face pass on its own: what it stores per corner and what it asks the
// mesh, in which order.
#include <gtest/gtest.h>

#include "host/memory_mesh.h"
#include "math/vec3_ops.h"
#include "tangents/face_pass.h"
#include "tangents/triangle_frame.h"
#include "tests/bits.h"

namespace {

using host::MeshCall;
using host::MeshOperation;
using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;
using testing_bits::SameBits;

// A unit square in the z = 0 plane, UV-mapped, as corners 0..3.
host::MemoryMesh SquareMesh() {
    host::MeshData data;
    data.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    data.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    data.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    return host::MemoryMesh(std::move(data));
}

velbrook::TriangleFrame FrameOf(const host::MemoryMesh& mesh, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c) {
    const auto& p = mesh.data().positions;
    const auto& t = mesh.data().texcoords;
    const Vec3 positions[3] = {p[a], p[b], p[c]};
    const TexCoord texcoords[3] = {t[a], t[b], t[c]};
    return velbrook::ComputeTriangleFrame(positions, texcoords);
}

TEST(FacePass, TriangleStoresItsFrameAtEveryCorner) {
    host::MemoryMesh mesh = SquareMesh();
    mesh.AddFace({0, 1, 3});
    velbrook::FaceFrameStore store;
    velbrook::BuildFaceFrames(mesh, 1, store);

    const velbrook::TriangleFrame frame = FrameOf(mesh, 0, 1, 3);
    ASSERT_EQ(store.FaceCount(), 1u);
    ASSERT_EQ(store.CornerCount(0), 3u);
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
        EXPECT_TRUE(SameBits(store.Tangent(0, corner), frame.tangent));
        EXPECT_TRUE(SameBits(store.Binormal(0, corner), frame.binormal));
    }
}

// A flat quad whose two triangles have the same frame: the shared corners 0
// and 2 hold twice the vectors of corners 1 and 3.
TEST(FacePass, QuadSharedCornersHoldTheSumOfBothTriangles) {
    host::MemoryMesh mesh = SquareMesh();
    mesh.AddFace({0, 1, 2, 3});
    velbrook::FaceFrameStore store;
    velbrook::BuildFaceFrames(mesh, 1, store);

    const velbrook::TriangleFrame a = FrameOf(mesh, 0, 1, 2);
    const velbrook::TriangleFrame b = FrameOf(mesh, 0, 2, 3);
    ASSERT_EQ(store.CornerCount(0), 4u);
    EXPECT_TRUE(SameBits(store.Tangent(0, 0), velbrook::Add(a.tangent, b.tangent)));
    EXPECT_TRUE(SameBits(store.Tangent(0, 1), a.tangent));
    EXPECT_TRUE(SameBits(store.Tangent(0, 2), velbrook::Add(a.tangent, b.tangent)));
    EXPECT_TRUE(SameBits(store.Tangent(0, 3), b.tangent));
    EXPECT_TRUE(SameBits(store.Binormal(0, 0), velbrook::Add(a.binormal, b.binormal)));
    EXPECT_TRUE(SameBits(store.Binormal(0, 1), a.binormal));
    EXPECT_TRUE(SameBits(store.Binormal(0, 2), velbrook::Add(a.binormal, b.binormal)));
    EXPECT_TRUE(SameBits(store.Binormal(0, 3), b.binormal));
    EXPECT_TRUE(SameBits(store.Tangent(0, 0), Vec3{2, -0.0f, -0.0f}));
    EXPECT_TRUE(SameBits(store.Tangent(0, 1), Vec3{1, -0.0f, -0.0f}));
}

// Only the position record says how many corners a face has, and the quad
// flag never reaches an index.
TEST(FacePass, TexCoordRecordsQuadFlagIsIgnored) {
    host::MemoryMesh mesh = SquareMesh();
    mesh.AddFace({0, 1, 3});
    mesh.data().face_texcoord_indices[0].entries[0] |= 1u;
    mesh.data().face_texcoord_indices[0].entries[3] = 0xFFFFFFFFu;  // never read
    mesh.set_recording(true);
    velbrook::FaceFrameStore store;
    velbrook::BuildFaceFrames(mesh, 1, store);

    EXPECT_EQ(store.CornerCount(0), 3u);
    EXPECT_EQ(mesh.count(MeshOperation::GetTexCoord), 3u);
    for (const MeshCall& call : mesh.calls()) {
        if (call.operation == MeshOperation::GetTexCoord) {
            EXPECT_LT(call.first, 4u);
        }
    }
}

TEST(FacePass, ReadsTheMeshInFaceThenCornerOrder) {
    host::MemoryMesh mesh = SquareMesh();
    mesh.AddFace({1, 2, 3});
    mesh.AddFace({0, 1, 2, 3});
    mesh.set_recording(true);
    velbrook::FaceFrameStore store;
    velbrook::BuildFaceFrames(mesh, 2, store);

    using Op = MeshOperation;
    const std::vector<MeshCall> expected = {
        {Op::GetFacePositionIndices, 0}, {Op::GetFaceTexCoordIndices, 0},
        {Op::GetPosition, 1}, {Op::GetPosition, 2}, {Op::GetPosition, 3},
        {Op::GetTexCoord, 1}, {Op::GetTexCoord, 2}, {Op::GetTexCoord, 3},
        {Op::GetFacePositionIndices, 1}, {Op::GetFaceTexCoordIndices, 1},
        // triangle (0, 1, 2), then triangle (0, 2, 3)
        {Op::GetPosition, 0}, {Op::GetPosition, 1}, {Op::GetPosition, 2},
        {Op::GetTexCoord, 0}, {Op::GetTexCoord, 1}, {Op::GetTexCoord, 2},
        {Op::GetPosition, 0}, {Op::GetPosition, 2}, {Op::GetPosition, 3},
        {Op::GetTexCoord, 0}, {Op::GetTexCoord, 2}, {Op::GetTexCoord, 3},
    };
    EXPECT_EQ(mesh.calls(), expected);
    EXPECT_EQ(store.FaceCount(), 2u);
    EXPECT_EQ(store.CornerCount(0), 3u);
    EXPECT_EQ(store.CornerCount(1), 4u);
}

TEST(FacePass, NoFacesMeansNoQueries) {
    host::MemoryMesh mesh = SquareMesh();
    mesh.AddFace({0, 1, 2});
    mesh.set_recording(true);
    velbrook::FaceFrameStore store;
    velbrook::BuildFaceFrames(mesh, 0, store);
    EXPECT_TRUE(mesh.calls().empty());
    EXPECT_EQ(store.FaceCount(), 0u);
}

}  // namespace
