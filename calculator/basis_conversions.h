// Conversions of one vector between object space and the tangent space of a
// frame.  Pure functions of their arguments: safe from any thread.
#ifndef VELBROOK_CALCULATOR_BASIS_CONVERSIONS_H
#define VELBROOK_CALCULATOR_BASIS_CONVERSIONS_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

// The direction of inverse(normalised t, b, n columns) * v, as a unit vector.
// Uses the adjugate and the sign of the determinant instead of a division, so
// a degenerate frame gives a finite answer.
QuarvelC_SDK_105::Vec3 ObjectToTangent(const QuarvelC_SDK_105::TangentBasis& basis,
                                       const QuarvelC_SDK_105::Vec3& v);

// v.x * t + v.y * b + v.z * n with the frame as given, normalised unless its
// single-precision squared length is zero or NaN.
QuarvelC_SDK_105::Vec3 TangentToObject(const QuarvelC_SDK_105::TangentBasis& basis,
                                       const QuarvelC_SDK_105::Vec3& v);

}  // namespace velbrook

#endif  // VELBROOK_CALCULATOR_BASIS_CONVERSIONS_H
