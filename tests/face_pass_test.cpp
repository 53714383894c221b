// The face pass on its own: what it stores per corner and what it asks the
// mesh, in which order.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "host/memory_mesh.h"
#include "math/vec3_ops.h"
#include "tangents/face_pass.h"
#include "tangents/triangle_frames.h"
#include "test_support/reference_triangle_frame.h"
#include "test_support/separate_passes.h"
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
    // Each vertex has texture coordinates equal to its x and y, so the tangent of either half of
    // the square is one unit along x. The literal values in the quad test rest on this.
    data.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    data.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    data.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    return host::MemoryMesh(std::move(data));
}

// The expected frame of one triangle, from the reference implementation in test_support and not
// from the pass under test. One vertex number picks both the position and the texture coordinate,
// so it only suits faces whose two records agree. It reads the mesh's data directly, so calling it
// while recording is on adds nothing to the recorded queries.
velbrook::TriangleFrame FrameOf(const host::MemoryMesh& mesh, std::uint32_t a, std::uint32_t b,
                                std::uint32_t c) {
    const auto& p = mesh.data().positions;
    const auto& t = mesh.data().texcoords;
    const Vec3 positions[3] = {p[a], p[b], p[c]};
    const TexCoord texcoords[3] = {t[a], t[b], t[c]};
    return test_support::ComputeTriangleFrame(positions, texcoords);
}

TEST(FacePass, TriangleStoresItsFrameAtEveryCorner) {
    host::MemoryMesh mesh = SquareMesh();
    mesh.AddFace({0, 1, 3});
    velbrook::FaceFrameStore store;
    test_support::BuildFaceFrames(mesh, 1, store);

    const velbrook::TriangleFrame frame = FrameOf(mesh, 0, 1, 3);
    ASSERT_EQ(store.FaceCount(), 1u);
    ASSERT_EQ(store.CornerCount(0), 3u);
    // One triangle touches each corner once, so nothing is summed and the three corners must equal
    // the frame bit for bit.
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
    test_support::BuildFaceFrames(mesh, 1, store);

    // The quad is split along the diagonal from corner 0 to corner 2. Corner 1 belongs to the
    // first triangle alone and corner 3 to the second alone.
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
    // Literal values, so that an error shared by the pass and the reference would still show: 1 +
    // 1 = 2 along x. The minus signs matter because the comparison is by bits: -0 + -0 stays -0,
    // while a sum begun from +0 would end as +0.
    EXPECT_TRUE(SameBits(store.Tangent(0, 0), Vec3{2, -0.0f, -0.0f}));
    EXPECT_TRUE(SameBits(store.Tangent(0, 1), Vec3{1, -0.0f, -0.0f}));
}

// Only the position record says how many corners a face has, and the quad
// flag never reaches an index.
TEST(FacePass, TexCoordRecordsQuadFlagIsIgnored) {
    host::MemoryMesh mesh = SquareMesh();
    mesh.AddFace({0, 1, 3});
    // The low bit of entry 0 is the quad flag and the index sits above it. Entry 0 goes from 0 to
    // 1 here, still index 0, while the position record keeps its flag clear, so the two records
    // now disagree.
    mesh.data().face_texcoord_indices[0].entries[0] |= 1u;
    mesh.data().face_texcoord_indices[0].entries[3] = 0xFFFFFFFFu;  // never read
    mesh.set_recording(true);
    velbrook::FaceFrameStore store;
    test_support::BuildFaceFrames(mesh, 1, store);

    EXPECT_EQ(store.CornerCount(0), 3u);
    // Taken for a quad, the face would be split into two triangles and ask for six texture
    // coordinates.
    EXPECT_EQ(mesh.count(MeshOperation::GetTexCoord), 3u);
    for (const MeshCall& call : mesh.calls()) {
        if (call.operation == MeshOperation::GetTexCoord) {
            // The entries hold 1, 2 and 6 for vertices 0, 1 and 3. An index passed on without the
            // shift would show up here as 6.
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
    test_support::BuildFaceFrames(mesh, 2, store);

    using Op = MeshOperation;
    // A triangle costs 2 + 6 queries and a quad 2 + 12, because the shared corners 0 and 2 are
    // asked for again with the second triangle. The whole list is compared, so an extra query,
    // such as one for a normal, fails the test too.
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
    // The pass takes the face count from its caller: the mesh does hold a face, but a count of 0
    // must leave it unread.
    test_support::BuildFaceFrames(mesh, 0, store);
    EXPECT_TRUE(mesh.calls().empty());
    EXPECT_EQ(store.FaceCount(), 0u);
}

// Enough faces for several batches of triangles: first one short of a full
// batch of triangles, so that the quad after them starts the next batch,
// then quads and triangles mixed, so that batches end on either.  Every
// vertex is different, and so is every triangle's frame.
host::MeshData ManyFaces() {
    // The seed is fixed, so a failure can be repeated. The tests derive what they expect from the
    // mesh itself, so no particular random value matters.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    host::MemoryMesh mesh;
    host::MeshData& data = mesh.data();
    for (int vertex = 0; vertex < 64; ++vertex) {
        data.positions.push_back({coordinate(random), coordinate(random), coordinate(random)});
        data.texcoords.push_back({coordinate(random), coordinate(random)});
        data.normals.push_back({0, 0, 1});
    }
    const auto any_vertex = [&] { return static_cast<std::uint32_t>(random() % 64); };
    for (std::uint32_t face = 0; face < 300; ++face) {
        // With a batch of 8, for example, faces 0 to 6 would be triangles and face 7 a quad: 7 + 2
        // = 9 triangles do not fit in 8. The face total must stay well above kTriangleBatch for
        // the random mix to fill further batches.
        const bool quad = face < velbrook::kTriangleBatch - 1 ? false
                          : face == velbrook::kTriangleBatch - 1 ? true
                                                                 : random() % 2 == 0;
        if (quad) {
            mesh.AddFace({any_vertex(), any_vertex(), any_vertex(), any_vertex()});
        } else {
            mesh.AddFace({any_vertex(), any_vertex(), any_vertex()});
        }
    }
    // This copies the data out, as the reference points into the local mesh, which ends here.
    return data;
}

// Decodes a position record into vertex numbers. Entries {3, 4, 6, 8} have the low bit of the
// first set, so there are 3 + 1 corners: 1, 2, 3 and 4. For a triangle the fourth entry is not
// looked at.
std::vector<std::uint32_t> CornersOf(const host::MemoryMesh& mesh, std::uint32_t face) {
    const QuarvelC_SDK_105::FaceIndices& record = mesh.data().face_position_indices[face];
    std::vector<std::uint32_t> corners;
    for (std::uint32_t corner = 0; corner < 3u + (record.entries[0] & 1u); ++corner) {
        corners.push_back(record.entries[corner] >> 1);
    }
    return corners;
}

// What is computed in batches is stored, and read, as if computed face by
// face: the frames, the reads kept, and the order of the mesh's queries.
TEST(FacePass, ManyFacesGiveEachFaceItsOwnFramesReadsAndQueries) {
    host::MemoryMesh mesh(ManyFaces());
    // Asked before recording starts, so that this query is not among the calls compared at the
    // end.
    const std::uint32_t faces = mesh.GetNumFaces();
    mesh.set_recording(true);
    velbrook::FaceFrameStore store;
    velbrook::CornerReads reads;
    velbrook::BuildFaceFrames(mesh, faces, store, reads);

    using Op = MeshOperation;
    std::vector<MeshCall> expected_calls;
    // Runs on across faces: the reads form one flat list, in face order and then corner order.
    std::size_t corner_read = 0;
    ASSERT_EQ(store.FaceCount(), faces);
    for (std::uint32_t face = 0; face < faces; ++face) {
        SCOPED_TRACE(::testing::Message() << "face " << face);
        const std::vector<std::uint32_t> v = CornersOf(mesh, face);
        expected_calls.push_back({Op::GetFacePositionIndices, face});
        expected_calls.push_back({Op::GetFaceTexCoordIndices, face});
        // Fans out from corner 0: a triangle gives (0, 1, 2) only, a quad also (0, 2, 3). Each
        // triangle asks for its three positions before its three texture coordinates.
        for (std::uint32_t second = 1; second + 1 < v.size(); ++second) {
            for (const Op op : {Op::GetPosition, Op::GetTexCoord}) {
                for (const std::uint32_t corner : {0u, second, second + 1}) {
                    expected_calls.push_back({op, v[corner]});
                }
            }
        }
        const velbrook::TriangleFrame a = FrameOf(mesh, v[0], v[1], v[2]);
        ASSERT_EQ(store.CornerCount(face), v.size());
        std::vector<velbrook::TriangleFrame> expected = {a, a, a};
        if (v.size() == 4) {
            const velbrook::TriangleFrame b = FrameOf(mesh, v[0], v[2], v[3]);
            const velbrook::TriangleFrame sum = {velbrook::Add(a.tangent, b.tangent),
                                                 velbrook::Add(a.binormal, b.binormal)};
            // Corners 0 and 2 lie on the diagonal and take the sum, corner 1 takes the first
            // triangle's frame and corner 3 the second's.
            expected = {sum, a, sum, b};
        }
        for (std::uint32_t corner = 0; corner < v.size(); ++corner) {
            EXPECT_TRUE(SameBits(store.Tangent(face, corner), expected[corner].tangent));
            EXPECT_TRUE(SameBits(store.Binormal(face, corner), expected[corner].binormal));
            // Stops the test before it would index past the end of the reads. The check after the
            // loop covers the opposite case, reads left over.
            ASSERT_LT(corner_read, reads.of_corner.size());
            // A quad keeps four reads, one per corner, although its shared corners were queried
            // twice.
            const velbrook::CornerRead& read = reads.of_corner[corner_read++];
            EXPECT_TRUE(SameBits(read.position, mesh.data().positions[v[corner]]));
            EXPECT_TRUE(SameBits(read.texcoord.u, mesh.data().texcoords[v[corner]].u));
            EXPECT_TRUE(SameBits(read.texcoord.v, mesh.data().texcoords[v[corner]].v));
        }
    }
    EXPECT_EQ(corner_read, reads.of_corner.size());
    EXPECT_EQ(mesh.calls(), expected_calls);
}

// A mesh failing at any query, within a batch or at its first or last
// query, ends the pass there: no query after it.
TEST(FacePass, AMeshFailingAtAnyQueryIsAskedNothingMore) {
    host::MemoryMesh mesh(ManyFaces());
    const std::uint32_t faces = mesh.GetNumFaces();
    mesh.set_recording(true);
    {
        // A run without failures first, to learn how many queries there are to fail.
        velbrook::FaceFrameStore store;
        test_support::BuildFaceFrames(mesh, faces, store);
    }
    const std::size_t calls = mesh.calls().size();
    mesh.set_recording(false);
    // One run per query, so the work grows with the square of the mesh size: 300 faces make at
    // least 2400 queries, and so about 2.9 million hook calls in total.
    for (std::size_t failing_call = 0; failing_call < calls; ++failing_call) {
        std::size_t made = 0;
        // The hook refers to this round's counter, so it has to be set anew before the mesh is
        // used in the next round.
        mesh.set_hook([&](const MeshCall&) {
            // The counter includes the failing query itself and goes on counting after it without
            // throwing again. Any later query would therefore push it past failing_call + 1.
            if (made++ == failing_call) {
                throw std::runtime_error("host failed");
            }
        });
        velbrook::FaceFrameStore store;
        velbrook::CornerReads reads;
        EXPECT_THROW(velbrook::BuildFaceFrames(mesh, faces, store, reads), std::runtime_error);
        ASSERT_EQ(made, failing_call + 1) << "the mesh was used after it failed";
    }
}

}  // namespace
