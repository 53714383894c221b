#include "calculator/basis_conversions.h"

#include "math/normalize.h"
#include "math/vec3_ops.h"

namespace velbrook {

using QuarvelC_SDK_105::TangentBasis;

Vec3 ObjectToTangent(const TangentBasis& basis, const Vec3& v) {
    // normalised copies: the caller's frame stays as it is
    Vec3 t = basis.tangent;
    Vec3 b = basis.binormal;
    Vec3 n = basis.normal;
    Normalize(t);
    Normalize(b);
    Normalize(n);

    // rows of the adjugate of the matrix with columns t, b, n
    const Vec3 c = Cross(b, n);
    const Vec3 d = Cross(n, t);
    const Vec3 g = Cross(t, b);

    // n . (t x b) in exactly this form: t . (b x n) differs in the last bits
    // when the determinant is near zero
    const float determinant = Dot(n, g);
    const float sign = determinant < 0.0f ? -1.0f : 1.0f;

    Vec3 r{sign * Dot(v, c), sign * Dot(v, d), sign * Dot(v, g)};
    Normalize(r);
    return r;
}

Vec3 TangentToObject(const TangentBasis& basis, const Vec3& v) {
    const Vec3& t = basis.tangent;
    const Vec3& b = basis.binormal;
    const Vec3& n = basis.normal;
    Vec3 r{((v.x * t.x) + (v.y * b.x)) + (v.z * n.x),
           ((v.x * t.y) + (v.y * b.y)) + (v.z * n.y),
           ((v.x * t.z) + (v.y * b.z)) + (v.z * n.z)};

    // The guard is a single-precision squared length, so a vector whose
    // squares underflow is returned as computed.
    const float squared_length = Dot(r, r);
    if (squared_length > 0.0f) {
        Normalize(r);
    }
    return r;
}

}  // namespace velbrook
