#ifndef VELBROOK_MATH_NORMALIZE_H
#define VELBROOK_MATH_NORMALIZE_H

#include <stdint.h>

#include "runtime/bits.h"
#include "runtime/float_math.h"
#include "sdk/plugin_sdk.h"

namespace velbrook {

// The one normalisation rule of the module, in place.  The components are
// widened to double and the length is sqrt((x*x + y*y) + z*z).  If the length
// is at least the smallest normal double, each widened component is divided
// by it (a true double division) and rounded back to float; otherwise the
// vector is left untouched.  So a zero vector stays zero, a vector with a NaN
// component stays as it is, and an infinite component (with no NaN present)
// turns into NaN while the finite ones become zero.
//
// The code below gives exactly these bits with one division instead of
// three: each component is multiplied by the reciprocal of the length.  That
// product differs from the true quotient by less than two units in its last
// place (two roundings of at most half a unit each), so both round to the
// same float unless a float rounding boundary (the midpoint between two
// neighbouring floats) lies within those two units, or the quotient is so
// small that floats below the normal range round it.  Only then, which is
// about once in ten million components, the three true divisions are made.
//
// Inline, since it runs several times for every corner and the calls would
// keep the work of one vector from overlapping with the work around it.

namespace normalize_detail {

// Double units (of the product) within which a product is taken for a
// possible rounding boundary.  The product lies less than two units from the
// true quotient and that one at most one unit from its rounding to double,
// which the rule rounds to float; four leaves room beyond those three.
constexpr uint64_t kBoundaryMargin = 4;
// A double's 52 fraction bits minus a float's 23: the bits that a rounding
// to float drops, and the pattern they have exactly at a midpoint.
constexpr uint64_t kDroppedBits = (uint64_t{1} << 29) - 1;
constexpr uint64_t kMidpoint = uint64_t{1} << 28;
// Magnitudes (as bits) below 2^-125, where float rounding may reach the
// subnormal grid, are not judged by the dropped bits.
constexpr uint64_t kBelowFloatNormalRange = uint64_t{1023 - 125} << 52;
constexpr uint64_t kMagnitudeBits = ~(uint64_t{1} << 63);

// True where rounding the product to float might not give the rounding of
// the true quotient.  A zero product is exact: the factors are normal, so a
// zero product means a zero component, whose quotient is that same zero.
inline bool MayRoundAwayFromQuotient(double product) {
    const uint64_t bits = BitCast<uint64_t>(product);
    const uint64_t magnitude = bits & kMagnitudeBits;
    const bool tiny = magnitude != 0 && magnitude < kBelowFloatNormalRange;
    const uint64_t dropped = bits & kDroppedBits;
    const bool near_midpoint = dropped - (kMidpoint - kBoundaryMargin) <= 2 * kBoundaryMargin;
    return tiny || near_midpoint;
}

}  // namespace normalize_detail

inline void Normalize(QuarvelC_SDK_105::Vec3& v) {
    using normalize_detail::MayRoundAwayFromQuotient;
    // the smallest normal double; a NaN length fails the comparison as well
    constexpr double kSmallestNormalLength = 2.2250738585072014e-308;
    constexpr double kLargestDouble = 1.7976931348623157e308;
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    const double length = Sqrt((x * x + y * y) + z * z);
    if (!(length >= kSmallestNormalLength)) {
        return;
    }
    // An infinite length takes the true divisions, whose NaN and zeros are
    // the rule's, without relying on how the hardware makes inf * 0.
    if (length <= kLargestDouble) {
        const double reciprocal = 1.0 / length;
        const double px = x * reciprocal;
        const double py = y * reciprocal;
        const double pz = z * reciprocal;
        if (!(MayRoundAwayFromQuotient(px) | MayRoundAwayFromQuotient(py) |
              MayRoundAwayFromQuotient(pz))) {
            v.x = static_cast<float>(px);
            v.y = static_cast<float>(py);
            v.z = static_cast<float>(pz);
            return;
        }
    }
    v.x = static_cast<float>(x / length);
    v.y = static_cast<float>(y / length);
    v.z = static_cast<float>(z / length);
}

}  // namespace velbrook

#endif  // VELBROOK_MATH_NORMALIZE_H
