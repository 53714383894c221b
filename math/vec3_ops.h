// Single-precision Vec3 arithmetic.  Every operation is one float operation
// rounded on its own; the term order and grouping written here are the ones
// the tangent arithmetic relies on, so do not reassociate.
#ifndef VELBROOK_MATH_VEC3_OPS_H
#define VELBROOK_MATH_VEC3_OPS_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;

// a - b, component by component.
inline Vec3 Subtract(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// a + b, component by component.
inline Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// sum = sum + value, component by component.
inline void Accumulate(Vec3& sum, const Vec3& value) {
    sum.x = sum.x + value.x;
    sum.y = sum.y + value.y;
    sum.z = sum.z + value.z;
}

// a x b with each component written (a.i * b.j) - (a.j * b.i).
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {(a.y * b.z) - (a.z * b.y),
            (a.z * b.x) - (a.x * b.z),
            (a.x * b.y) - (a.y * b.x)};
}

// ((a.x * b.x) + (a.y * b.y)) + (a.z * b.z).
inline float Dot(const Vec3& a, const Vec3& b) {
    return ((a.x * b.x) + (a.y * b.y)) + (a.z * b.z);
}

// A flip of each sign bit: zeros and NaNs change sign too.
inline Vec3 Negate(const Vec3& a) {
    return {-a.x, -a.y, -a.z};
}

}  // namespace velbrook

#endif  // VELBROOK_MATH_VEC3_OPS_H
