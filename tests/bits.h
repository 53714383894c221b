// Comparing floats that are fixed to the bit: signed zeros count, and any NaN
// stands for any NaN (which NaN survives depends on operand order).
#ifndef VELBROOK_TESTS_BITS_H
#define VELBROOK_TESTS_BITS_H

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "sdk/plugin_sdk.h"

namespace testing_bits {

using QuarvelC_SDK_105::Vec3;

inline std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
inline float FromBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// A NaN in actual alone still fails, since its bits differ from those of any number. Comparing
// bits also separates 0.0f (0x00000000) from -0.0f (0x80000000), which == calls equal.
inline bool SameFloat(float actual, float expected) {
    if (std::isnan(expected)) {
        return std::isnan(actual);
    }
    return Bits(actual) == Bits(expected);
}

inline std::string Describe(float value) {
    char text[64];
    // Nine significant digits tell any two finite floats apart; the hexadecimal bits also tell one
    // NaN from another. The longest text is under 30 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%.9g (0x%08X)", static_cast<double>(value), Bits(value));
    return text;
}

inline std::string Describe(const Vec3& v) {
    return "(" + Describe(v.x) + ", " + Describe(v.y) + ", " + Describe(v.z) + ")";
}

// Returns an AssertionResult rather than a bool so that EXPECT_TRUE prints both vectors on
// failure.
inline ::testing::AssertionResult SameBits(const Vec3& actual, const Vec3& expected) {
    if (SameFloat(actual.x, expected.x) && SameFloat(actual.y, expected.y) &&
        SameFloat(actual.z, expected.z)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "actual " << Describe(actual) << "\n expected " << Describe(expected);
}

inline ::testing::AssertionResult SameBits(float actual, float expected) {
    if (SameFloat(actual, expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "actual " << Describe(actual) << ", expected " << Describe(expected);
}

// Compare against this with SameFloat or SameBits, as == is false for NaN even against itself.
inline const float kNaN = std::nanf("");
inline const float kInfinity = INFINITY;

}  // namespace testing_bits

#endif  // VELBROOK_TESTS_BITS_H
