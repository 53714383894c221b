// The frame of one triangle, bit for bit, from the module's batch and from
// the reference the batches are compared against at large.  After welding
// a frame is summed and normalised again (and -0 turns into +0), so its
// exact bits show only here.
#include <gtest/gtest.h>

#include "tangents/triangle_frames.h"
#include "test_support/reference_triangle_frame.h"
#include "tests/bits.h"

namespace {

using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;
using testing_bits::FromBits;
using testing_bits::kNaN;
using testing_bits::SameBits;

// One triangle with the frame it must give. The expected vectors are written out by hand rather
// than computed, so they judge the module and the reference alike.
struct FrameCase {
    const char* what;
    Vec3 positions[3];
    TexCoord texcoords[3];
    // The sign of a zero counts here: -0.0f and 0 are different expectations.
    Vec3 tangent;
    Vec3 binormal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FrameCase; a failing case is then printed by its description instead of its raw bytes.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.what; }

class TriangleFrame : public ::testing::TestWithParam<FrameCase> {};

// Each case runs twice, through a batch holding this triangle alone and through the reference.
// Both are held to the same literals, because comparing them only with each other would let a
// mistake they share pass.
TEST_P(TriangleFrame, GivesTheRulesBits) {
    const FrameCase& c = GetParam();
    velbrook::TriangleCorners corners{};
    for (int i = 0; i < 3; ++i) {
        corners.positions[i] = c.positions[i];
        corners.texcoords[i] = c.texcoords[i];
    }
    // The order matters: triangles are added first, Compute then works on all of them, and Frame
    // takes the index in order of adding, so 0 is this triangle.
    velbrook::TriangleFrameBatch batch;
    batch.Add(corners);
    batch.Compute();
    const velbrook::TriangleFrame module = batch.Frame(0);
    // Bits are compared because == would take -0 for +0 and would fail a NaN that is expected.
    // EXPECT lets the remaining comparisons run, so one failure shows which of the four vectors
    // are off.
    EXPECT_TRUE(SameBits(module.tangent, c.tangent)) << "tangent";
    EXPECT_TRUE(SameBits(module.binormal, c.binormal)) << "binormal";

    const velbrook::TriangleFrame reference =
        test_support::ComputeTriangleFrame(c.positions, c.texcoords);
    EXPECT_TRUE(SameBits(reference.tangent, c.tangent)) << "reference tangent";
    EXPECT_TRUE(SameBits(reference.binormal, c.binormal)) << "reference binormal";
}

// A right triangle in the xy plane, with edges (1, 0, 0) from corner 0 to 1 and (0, 1, 0) from
// corner 0 to 2.
constexpr Vec3 kP0{0, 0, 0}, kP1{1, 0, 0}, kP2{0, 1, 0};
// In this order the texture deltas are (1, 0) and (0, 1) and det is -1; swapping kT1 and kT2
// mirrors the mapping and makes it +1.
constexpr TexCoord kT0{0, 0}, kT1{1, 0}, kT2{0, 1};
const float kUnitThird = FromBits(0x3F13CD3A);  // 1 / sqrt(3) as a float

// When det is 0 the tangent falls back to one edge: with t1 equal to t0, du1 is 0 and du2 is 2, so
// (0, 1, 0) / 2 normalises to (0, 1, 0). Its binormal is (-1, 0, 0), while the mirrored case has
// the same tangent but (1, -0, -0), as only det +1 negates. Tiny deltas reach the fallback too:
// 1e-30 * 1e-30 is below the smallest denormal float.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleFrame,
    ::testing::Values(
        FrameCase{"det -1: the zeros of T and N are negative",
                  {kP0, kP1, kP2}, {kT0, kT1, kT2}, {1, -0.0f, -0.0f}, {0, 1, 0}},
        FrameCase{"mirrored: det +1, the binormal is negated",
                  {kP0, kP1, kP2}, {kT0, kT2, kT1}, {0, 1, 0}, {1, -0.0f, -0.0f}},
        FrameCase{"all v equal: the first edge over du1",
                  {kP0, kP1, kP2}, {kT0, kT1, {2, 0}}, {1, 0, 0}, {-0.0f, 1, 0}},
        FrameCase{"t1 equal to t0: the second edge over du2",
                  {kP0, kP1, kP2}, {kT0, kT0, {2, 0}}, {0, 1, 0}, {-1, 0, 0}},
        FrameCase{"all u equal: zero tangent, zero binormal",
                  {kP0, kP1, kP2}, {kT0, {0, 1}, {0, 2}}, {0, 0, 0}, {-0.0f, 0, 0}},
        FrameCase{"all texture coordinates equal",
                  {kP0, kP1, kP2}, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {0, 0, 0},
                  {-0.0f, 0, 0}},
        FrameCase{"collinear positions: zero normal and binormal",
                  {kP0, {1, 1, 1}, {2, 2, 2}}, {kT0, kT1, kT2},
                  {kUnitThird, kUnitThird, kUnitThird}, {0, 0, 0}},
        FrameCase{"products of tiny texture deltas underflow: det 0, the first edge",
                  {kP0, kP1, kP2}, {kT0, {1e-30f, 0}, {0, 1e-30f}}, {1, 0, 0}, {-0.0f, 1, 0}},
        FrameCase{"products of tiny edges underflow: zero normal",
                  {kP0, {1e-30f, 0, 0}, {0, 1e-30f, 0}}, {kT0, kT1, kT2}, {1, -0.0f, -0.0f},
                  {0, 0, 0}},
        FrameCase{"det overflows to -infinity: finite over infinite",
                  {kP0, kP1, kP2}, {kT0, {3e38f, 0}, {0, 3e38f}}, {0, -0.0f, -0.0f}, {0, 0, 0}},
        FrameCase{"NaN texture coordinate: NaN everywhere",
                  {kP0, kP1, kP2}, {kT0, {kNaN, 0}, kT2}, {kNaN, kNaN, kNaN},
                  {kNaN, kNaN, kNaN}},
        FrameCase{"NaN position coordinate: the tangent stays unnormalised",
                  {kP0, {1, 0, kNaN}, kP2}, {kT0, kT1, kT2}, {1, -0.0f, kNaN},
                  {kNaN, kNaN, kNaN}},
        // general triangles: every operation rounded to single precision on
        // its own, derived outside the module
        FrameCase{"general triangle",
                  {{0.1f, 0.2f, 0.3f}, {1.7f, -0.4f, 0.9f}, {-0.6f, 1.3f, 2.2f}},
                  {{0.11f, 0.23f}, {0.93f, 0.31f}, {0.27f, 0.88f}},
                  {FromBits(0x3F6623AB), FromBits(0xBEC8BDF3), FromBits(0x3E47E6EA)},
                  {FromBits(0xBD150D7C), FromBits(0x3EC12F02), FromBits(0x3F6CE51E)}},
        FrameCase{"second general triangle",
                  {{10.5f, -3.25f, 7.125f}, {10.75f, -3.0f, 7.5f}, {10.25f, -2.5f, 7.0f}},
                  {{0.5f, 0.5f}, {0.25f, 0.75f}, {0.8f, 0.1f}},
                  {FromBits(0xBDF51F9F), FromBits(0xBF6AE8F7), FromBits(0xBEC20E5E)},
                  {FromBits(0x3F1FF61D), FromBits(0xBEBB8A7A), FromBits(0x3F308254)}},
        // here the normal from e1 x e2 would differ from e1 x e3 in the last bit
        FrameCase{"normal from the edges 0-1 and 1-2",
                  {{-1.05f, 0.18f, -0.52f}, {0.42f, 0.5f, -1.74f}, {-1.95f, 1.35f, -0.96f}},
                  {{0.23f, 1.0f}, {0.47f, 0.84f}, {0.48f, 0.64f}},
                  {FromBits(0x3F5F890E), FromBits(0xBDBF42A2), FromBits(0xBEF4EB57)},
                  {FromBits(0x3E6041F0), FromBits(0xBF4D37A7), FromBits(0x3F0E6729)}}));

}  // namespace
