// The normalisation rule on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "math/normalize.h"
#include "math/normalize_columns.h"
#include "tests/bits.h"
#include "tests/reference_normalize.h"

namespace {

using QuarvelC_SDK_105::Vec3;
using testing_bits::Bits;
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

// Normalize against the rule written out apart from it, every bit (the NaNs
// included), over vectors drawn to reach every kind of float and quotients
// next to float rounding boundaries, where any other way of dividing (by a
// reciprocal, in another precision, fused) would show.

bool SameEveryBit(const Vec3& a, const Vec3& b) {
    return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
}

// Counts the vectors whose bits differ from the rule's and reports the first.
class AgainstTheRule {
public:
    void Check(const Vec3& input) {
        Vec3 actual = input;
        velbrook::Normalize(actual);
        const Vec3 expected = testing_bits::Normalized(input);
        if (!SameEveryBit(actual, expected) && mismatches_++ == 0) {
            ADD_FAILURE() << "input " << testing_bits::Describe(input) << "\n"
                          << SameBits(actual, expected).message();
        }
    }
    int mismatches() const { return mismatches_; }

private:
    int mismatches_ = 0;
};

float AnyFloat(std::mt19937& random) { return FromBits(static_cast<std::uint32_t>(random())); }

// Mostly finite floats of every exponent, subnormals included, with zeros of
// both signs, infinities and NaNs mixed in.
float FloatOfAnyKind(std::mt19937& random) {
    const float specials[] = {0.0f, -0.0f, kInfinity, -kInfinity, kNaN, FromBits(0x00000001),
                              FromBits(0x807FFFFF), FLT_MAX, -FLT_MIN};
    const std::uint32_t pick = random() % 64;
    if (pick < std::size(specials)) {
        return specials[pick];
    }
    return AnyFloat(random);
}

// Components of like size, as the frames of a mesh have, at any scale.
Vec3 VectorAtOneScale(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const int exponent = static_cast<int>(random() % 276) - 149;
    return {std::ldexp(unit(random), exponent), std::ldexp(unit(random), exponent),
            std::ldexp(unit(random), exponent)};
}

TEST(NormalizeAgainstTheRule, RandomVectorsGiveTheRulesBits) {
    std::mt19937 random(20261218);
    AgainstTheRule rule;
    for (int i = 0; i < 4000000; ++i) {
        rule.Check({FloatOfAnyKind(random), FloatOfAnyKind(random), FloatOfAnyKind(random)});
        rule.Check(VectorAtOneScale(random));
    }
    EXPECT_EQ(rule.mismatches(), 0);
}

// Vectors one of whose quotients lies within three double units of the
// midpoint between two floats (found by a search over billions of random
// vectors), where a product by the reciprocal of the length rounds to the
// other float for some of them.
const std::uint32_t kNextToARoundingBoundary[][3] = {
    {0x3EC928A0, 0xBF462A16, 0xBED89C24}, {0xBEC59D2C, 0xBEAAC8F2, 0x3F6B6C64},
    {0x3E592C50, 0x3EB559DC, 0x3F54D2D2}, {0x3F7108FA, 0x3E52DD80, 0x3EC3B9B4},
    {0x3F7B8AB6, 0xBF3A9B66, 0x3F6A5AF6}, {0x3F56747C, 0xBF6BBA71, 0x3F7376F0},
    {0xBF572633, 0x3EBD06A4, 0x3E80E478}, {0xBE38CEEC, 0xBF11814B, 0x3F26F4CE},
    {0xBF268E70, 0x3E4CC008, 0x3F55BE82}, {0xBED35E40, 0x3F788EC8, 0x3DADA7A0},
    {0x3F28D2CC, 0xBEAB3D84, 0x3F18971C}, {0x3EF0CF2C, 0x3E9A5B08, 0x3E612C28},
    {0x3F751A6A, 0xBF3876FE, 0xBF57B10A}, {0x3EAA45A4, 0x3F2D3ECC, 0xBF6A743B},
    {0x3E61D538, 0x3DEAF8F0, 0x3F281A7E}, {0x3F009C90, 0x3DE61610, 0x3E5E5D68},
    {0xBEA0E846, 0xBF3739BE, 0x3F3E9ACA}, {0x3D66F8A0, 0x3F53641C, 0xBED8B3A0},
    {0x3EBA8D54, 0x3F34A0B2, 0xBF4CEDF0}, {0x3E378540, 0x3F460498, 0x3ED30C4C},
    {0xBF2DAEAA, 0x3F659248, 0xBE48EEA4}, {0xBE4F410C, 0xBF17C524, 0x3F00081E},
    {0xBE74EA10, 0xBEF80D80, 0x3E4F0E10}, {0x3E1D0740, 0x3F41E426, 0xBEC38DA6},
    {0x3E9A7760, 0x3F2485D4, 0xBF27DE00}, {0x3F361F5A, 0x3F648904, 0xBDBB3438},
    {0x3E82A7D8, 0x3E642330, 0xBD968370}, {0xBE1A01E4, 0xBEA7D77C, 0xBF5A6234},
    {0xBF18A8AE, 0x3EA4BC04, 0x3DB60820}, {0xBF0476D4, 0xBF6E6D4C, 0x3F2CA1E8},
    {0xBF616A33, 0xBE260530, 0x3EA9AAE4}, {0xBF71040C, 0x3F629612, 0xBF76E616},
    {0xBF362821, 0xBF7E1630, 0x3F5543EC}, {0xBF7AA641, 0x3F03EDE0, 0x3F2BB40A},
    {0xBF4F8A66, 0x3EC88C00, 0x3D271AE0}, {0xBEBFDE52, 0xBDF1C570, 0xBDE70A30},
};

TEST(NormalizeAgainstTheRule, QuotientsNextToARoundingBoundaryGiveTheRulesBits) {
    AgainstTheRule rule;
    for (const auto& bits : kNextToARoundingBoundary) {
        rule.Check({FromBits(bits[0]), FromBits(bits[1]), FromBits(bits[2])});
        // the same vector with its components swapped and negated
        rule.Check({-FromBits(bits[2]), FromBits(bits[0]), -FromBits(bits[1])});
    }
    EXPECT_EQ(rule.mismatches(), 0);
}

// NormalizeColumns against Normalize, every bit, NaN payloads included (a
// vector with a NaN is left as it is): vectors of every kind side by side
// in the two lanes of a pair, in either order, and last on their own.
TEST(NormalizeColumns, GiveNormalizesBitsInEveryLane) {
    std::mt19937 random(20261219);
    std::vector<Vec3> inputs;
    for (const auto& bits : kNextToARoundingBoundary) {
        inputs.push_back({FromBits(bits[0]), FromBits(bits[1]), FromBits(bits[2])});
    }
    while (inputs.size() < 400000) {
        inputs.push_back({FloatOfAnyKind(random), FloatOfAnyKind(random), FloatOfAnyKind(random)});
        inputs.push_back(VectorAtOneScale(random));
    }
    std::shuffle(inputs.begin(), inputs.end(), random);

    int mismatches = 0;
    for (std::size_t first = 0; first < inputs.size();) {
        // odd and even counts, so that the one-at-a-time end is taken too
        const std::size_t count = std::min<std::size_t>(1 + random() % 9, inputs.size() - first);
        std::vector<float> x, y, z;
        for (std::size_t i = first; i < first + count; ++i) {
            x.push_back(inputs[i].x);
            y.push_back(inputs[i].y);
            z.push_back(inputs[i].z);
        }
        velbrook::NormalizeColumns({x.data(), y.data(), z.data()},
                                   static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i) {
            Vec3 expected = inputs[first + i];
            velbrook::Normalize(expected);
            const Vec3 actual{x[i], y[i], z[i]};
            if (!SameEveryBit(actual, expected) && mismatches++ == 0) {
                ADD_FAILURE() << "input " << testing_bits::Describe(inputs[first + i]) << "\n"
                              << SameBits(actual, expected).message();
            }
        }
        first += count;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
