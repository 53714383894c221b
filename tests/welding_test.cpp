// Corner welding as the host sees it: Calculate through the interface table
// on small meshes, results read back from the mesh.
#include <gtest/gtest.h>

#include <cmath>

#include "host/reporters.h"
#include "test_support/module_under_test.h"
#include "tests/bits.h"
#include "tests/mesh_builders.h"
#include "tests/reference_normalize.h"

namespace {

using QuarvelC_SDK_105::FaceIndices;
using QuarvelC_SDK_105::Vec3;
using testing_bits::FromBits;
using testing_bits::kInfinity;
using testing_bits::kNaN;
using testing_bits::Normalized;
using testing_bits::SameBits;
using testing_mesh::AddFace;
using testing_mesh::Corner;
using testing_mesh::QuarterTurnedTriangle;
using testing_mesh::RightTriangle;
using testing_mesh::Square;

const float kTolerance = FromBits(0x3727C5AC);

// Runs Calculate and expects it to succeed without an error report.
void Calculate(host::MemoryMesh& mesh) {
    host::RecordingErrorReporter errors;
    host::RecordingProgressReporter progress;
    const float result = testing_module::Calculator().Calculate(&mesh, nullptr, &errors, &progress);
    EXPECT_EQ(result, 1.0f);
    EXPECT_TRUE(errors.errors().empty()) << errors.errors().front();
}

std::vector<std::uint32_t> Entries(const FaceIndices& record) {
    return {record.entries, record.entries + 4};
}

const Vec3& TangentOf(const host::MemoryMesh& mesh, std::uint32_t face, std::uint32_t corner) {
    return mesh.output().tangents[mesh.output().face_tangent_indices[face].entries[corner] >> 1];
}

const Vec3& BinormalOf(const host::MemoryMesh& mesh, std::uint32_t face, std::uint32_t corner) {
    return mesh.output()
        .binormals[mesh.output().face_binormal_indices[face].entries[corner] >> 1];
}

TEST(Welding, EveryCornerGetsEntriesOfItsOwnAndEveryFaceOneRecordPerSide) {
    host::MemoryMesh mesh;
    AddFace(mesh, RightTriangle({0, 0, 0}));
    AddFace(mesh, Square({5, 0, 0}));
    AddFace(mesh, RightTriangle({10, 0, 0}));
    Calculate(mesh);

    EXPECT_EQ(mesh.output().tangents.size(), 10u);
    EXPECT_EQ(mesh.output().binormals.size(), 10u);
    ASSERT_EQ(mesh.output().face_tangent_indices.size(), 3u);
    ASSERT_EQ(mesh.output().face_binormal_indices.size(), 3u);
    using Record = std::vector<std::uint32_t>;
    EXPECT_EQ(Entries(mesh.output().face_tangent_indices[0]), (Record{0, 2, 4, 0}));
    EXPECT_EQ(Entries(mesh.output().face_tangent_indices[1]), (Record{7, 8, 10, 12}));
    EXPECT_EQ(Entries(mesh.output().face_tangent_indices[2]), (Record{14, 16, 18, 0}));
    for (std::uint32_t face = 0; face < 3; ++face) {
        EXPECT_EQ(Entries(mesh.output().face_binormal_indices[face]),
                  Entries(mesh.output().face_tangent_indices[face]));
    }
}

// The stored frame (1, -0, -0) is added to a sum that starts at +0, so the
// lone corner's tangent carries positive zeros.
TEST(Welding, ALoneCornerGetsItsOwnFrameNormalised) {
    host::MemoryMesh mesh;
    AddFace(mesh, RightTriangle({0, 0, 0}));
    Calculate(mesh);
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
        EXPECT_TRUE(SameBits(TangentOf(mesh, 0, corner), Vec3{1, 0, 0}));
        EXPECT_TRUE(SameBits(BinormalOf(mesh, 0, corner), Vec3{0, 1, 0}));
    }
}

// Corner 0 of one triangle at x = 0 and of another at x = offset, both with
// the same texture coordinate and normal; the triangles' tangents are +x and +y.
struct ToleranceCase {
    const char* what;
    float offset;
    bool welded;
};

void PrintTo(const ToleranceCase& c, std::ostream* out) { *out << c.what; }

class WeldTolerance : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(WeldTolerance, DecidesWhetherTwoCornersShareTheirFrames) {
    host::MemoryMesh mesh;
    AddFace(mesh, RightTriangle({0, 0, 0}));
    AddFace(mesh, QuarterTurnedTriangle({GetParam().offset, 0, 0}, 2.0f));
    Calculate(mesh);

    if (GetParam().welded) {
        const Vec3 both = Normalized({1, 1, 0});
        EXPECT_TRUE(SameBits(TangentOf(mesh, 0, 0), both));
        EXPECT_TRUE(SameBits(TangentOf(mesh, 1, 0), both));
        EXPECT_TRUE(SameBits(BinormalOf(mesh, 0, 0), BinormalOf(mesh, 1, 0)));
    } else {
        EXPECT_TRUE(SameBits(TangentOf(mesh, 0, 0), Vec3{1, 0, 0}));
        EXPECT_TRUE(SameBits(TangentOf(mesh, 1, 0), Vec3{0, 1, 0}));
    }
    // the other corners stay on their own
    EXPECT_TRUE(SameBits(TangentOf(mesh, 0, 1), Vec3{1, 0, 0}));
    EXPECT_TRUE(SameBits(TangentOf(mesh, 1, 1), Vec3{0, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, WeldTolerance,
    ::testing::Values(ToleranceCase{"coincident", 0.0f, true},
                      ToleranceCase{"negative zero matches positive zero", -0.0f, true},
                      ToleranceCase{"exactly the tolerance", kTolerance, true},
                      ToleranceCase{"exactly the tolerance, other side", -kTolerance, true},
                      ToleranceCase{"one float step beyond",
                                    std::nextafter(kTolerance, 1.0f), false},
                      ToleranceCase{"far apart", 0.5f, false}));

// A matches B and B matches C, but A does not match C.
TEST(Welding, IsNotTransitive) {
    host::MemoryMesh mesh;
    AddFace(mesh, RightTriangle({0, 0, 0}, 3.0f));                 // tangent +x
    AddFace(mesh, QuarterTurnedTriangle({kTolerance, 0, 0}, 3.0f));  // tangent +y
    // tangent -x: the triangle turned half
    AddFace(mesh, {{{2 * kTolerance, 0, 0}, {0, 0}},
                   {{2 * kTolerance - 3, 0, 0}, {1, 0}},
                   {{2 * kTolerance, -3, 0}, {0, 1}}});
    Calculate(mesh);

    EXPECT_TRUE(SameBits(TangentOf(mesh, 0, 0), Normalized({1, 1, 0})));
    EXPECT_TRUE(SameBits(TangentOf(mesh, 1, 0), Vec3{0, 1, 0}));
    EXPECT_TRUE(SameBits(TangentOf(mesh, 2, 0), Normalized({-1, 1, 0})));
}

// A quad's shared corners carry both of its triangles' frames, so a matching
// quad corner 0 weighs twice in the sum.
TEST(Welding, QuadSharedCornerCountsTwice) {
    host::MemoryMesh mesh;
    AddFace(mesh, Square({0, 0, 0}));                  // stores (2, 0, 0) at corner 0
    AddFace(mesh, QuarterTurnedTriangle({0, 0, 0}));   // stores (0, 1, 0)
    Calculate(mesh);
    EXPECT_TRUE(SameBits(TangentOf(mesh, 1, 0), Normalized({2, 1, 0})));
    EXPECT_TRUE(SameBits(TangentOf(mesh, 0, 0), Normalized({2, 1, 0})));
    EXPECT_TRUE(SameBits(TangentOf(mesh, 0, 1), Vec3{1, 0, 0}));
}

// A corner with a NaN or infinite attribute matches nothing, not even itself:
// its sums stay zero.  It still takes its entries.
struct UnmatchableCase {
    const char* what;
    Corner corner;
};

void PrintTo(const UnmatchableCase& c, std::ostream* out) { *out << c.what; }

class UnmatchableCorner : public ::testing::TestWithParam<UnmatchableCase> {};

TEST_P(UnmatchableCorner, GetsAZeroFrame) {
    host::MemoryMesh mesh;
    std::vector<Corner> corners = RightTriangle({0, 0, 0});
    corners[1] = GetParam().corner;
    AddFace(mesh, corners);
    AddFace(mesh, RightTriangle({5, 0, 0}));
    Calculate(mesh);

    EXPECT_EQ(mesh.output().tangents.size(), 6u);
    EXPECT_EQ(mesh.output().face_tangent_indices[0].entries[1], 2u);
    EXPECT_TRUE(SameBits(TangentOf(mesh, 0, 1), Vec3{0, 0, 0}));
    EXPECT_TRUE(SameBits(BinormalOf(mesh, 0, 1), Vec3{0, 0, 0}));
    EXPECT_TRUE(SameBits(TangentOf(mesh, 1, 1), Vec3{1, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, UnmatchableCorner,
    ::testing::Values(
        UnmatchableCase{"NaN normal", {{1, 0, 0}, {1, 0}, {kNaN, 0, 1}}},
        UnmatchableCase{"infinite normal", {{1, 0, 0}, {1, 0}, {0, 0, kInfinity}}},
        UnmatchableCase{"negative infinite normal", {{1, 0, 0}, {1, 0}, {0, -kInfinity, 1}}},
        UnmatchableCase{"NaN position", {{1, kNaN, 0}, {1, 0}, {0, 0, 1}}},
        UnmatchableCase{"infinite texture coordinate", {{1, 0, 0}, {kInfinity, 0}, {0, 0, 1}}}));

}  // namespace
