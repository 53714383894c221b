// The normalisation rule on its own.
#include <gtest/gtest.h>

#include <cfloat>

#include "math/normalize.h"
#include "tests/bits.h"

namespace {

using QuarvelC_SDK_105::Vec3;
using testing_bits::FromBits;
using testing_bits::kInfinity;
using testing_bits::kNaN;
using testing_bits::SameBits;

struct NormalizeCase {
    const char* what;
    Vec3 input;
    Vec3 expected;
};

void PrintTo(const NormalizeCase& c, std::ostream* out) { *out << c.what; }

class NormalizeRule : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeRule, GivesTheRulesBits) {
    Vec3 v = GetParam().input;
    velbrook::Normalize(v);
    EXPECT_TRUE(SameBits(v, GetParam().expected)) << GetParam().what;
}

const float kDenormal = FromBits(0x00000001);  // the smallest float

INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeRule,
    ::testing::Values(
        NormalizeCase{"3-4-5", {3, 4, 0}, {0.6f, 0.8f, 0}},
        NormalizeCase{"signs are kept", {-3, 0, -4}, {-0.6f, 0, -0.8f}},
        NormalizeCase{"zero stays zero", {0, 0, 0}, {0, 0, 0}},
        NormalizeCase{"negative zero keeps its signs", {-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}},
        // in double the squares of the smallest float are far above the
        // threshold, so even it is scaled up to a unit vector
        NormalizeCase{"smallest float", {kDenormal, 0, 0}, {1, 0, 0}},
        NormalizeCase{"largest float does not overflow", {FLT_MAX, FLT_MAX, 0},
                      {0.70710677f, 0.70710677f, 0}},
        NormalizeCase{"NaN leaves it unchanged", {kNaN, 2, 3}, {kNaN, 2, 3}},
        NormalizeCase{"NaN with infinity unchanged", {kInfinity, kNaN, 3}, {kInfinity, kNaN, 3}},
        NormalizeCase{"infinity becomes NaN, finite zero", {kInfinity, 2, -3}, {kNaN, 0, -0.0f}},
        NormalizeCase{"two infinities", {-kInfinity, kInfinity, 0}, {kNaN, kNaN, 0}}));

}  // namespace
