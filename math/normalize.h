#ifndef VELBROOK_MATH_NORMALIZE_H
#define VELBROOK_MATH_NORMALIZE_H


#include "runtime/float_math.h"
#include "sdk/plugin_sdk.h"

namespace velbrook {

// The one normalisation rule of the module, in place.  The components are
// widened to double and the length is sqrt((x*x + y*y) + z*z).  If the length
// is at least the smallest normal double, each widened component is divided
// by it and rounded back to float; otherwise the vector is left untouched.
// So a zero vector stays zero, a vector with a NaN component stays as it is,
// and an infinite component (with no NaN present) turns into NaN while the
// finite ones become zero.
//
// Inline, since it runs several times for every corner and the calls would
// keep the divisions of one vector from overlapping with the work around it.
inline void Normalize(QuarvelC_SDK_105::Vec3& v) {
    // the smallest normal double; a NaN length fails the comparison as well
    constexpr double kSmallestNormalLength = 2.2250738585072014e-308;
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    const double length = Sqrt((x * x + y * y) + z * z);
    if (!(length >= kSmallestNormalLength)) {
        return;
    }
    // A true division of each component: a multiplication by the reciprocal
    // would round differently.
    v.x = static_cast<float>(x / length);
    v.y = static_cast<float>(y / length);
    v.z = static_cast<float>(z / length);
}

}  // namespace velbrook

#endif  // VELBROOK_MATH_NORMALIZE_H
