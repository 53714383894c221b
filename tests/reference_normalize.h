// The normalisation rule written out once more, independently of the
// module's code, to derive expected values in tests.
#ifndef VELBROOK_TESTS_REFERENCE_NORMALIZE_H
#define VELBROOK_TESTS_REFERENCE_NORMALIZE_H

#include <cmath>

#include "sdk/plugin_sdk.h"

namespace testing_bits {

inline QuarvelC_SDK_105::Vec3 Normalized(QuarvelC_SDK_105::Vec3 v) {
    const double x = v.x, y = v.y, z = v.z;
    const double length = std::sqrt((x * x + y * y) + z * z);
    if (length >= 2.2250738585072014e-308) {
        v = {static_cast<float>(x / length), static_cast<float>(y / length),
             static_cast<float>(z / length)};
    }
    return v;
}

}  // namespace testing_bits

#endif  // VELBROOK_TESTS_REFERENCE_NORMALIZE_H
