#ifndef VELBROOK_MATH_NORMALIZE_H
#define VELBROOK_MATH_NORMALIZE_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

// The one normalisation rule of the module, in place.  The components are
// widened to double and the length is sqrt((x*x + y*y) + z*z).  If the length
// is at least the smallest normal double, each widened component is divided
// by it and rounded back to float; otherwise the vector is left untouched.
// So a zero vector stays zero, a vector with a NaN component stays as it is,
// and an infinite component (with no NaN present) turns into NaN while the
// finite ones become zero.
void Normalize(QuarvelC_SDK_105::Vec3& v);

}  // namespace velbrook

#endif  // VELBROOK_MATH_NORMALIZE_H
