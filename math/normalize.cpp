#include "math/normalize.h"

#include "runtime/float_math.h"

namespace velbrook {

namespace {

// The smallest normal double.  A NaN length fails the comparison as well.
constexpr double kSmallestNormalLength = 2.2250738585072014e-308;

}  // namespace

void Normalize(QuarvelC_SDK_105::Vec3& v) {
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
