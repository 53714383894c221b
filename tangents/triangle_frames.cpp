#include "tangents/triangle_frames.h"

#include "math/normalize_columns.h"
#include "math/vec3_ops.h"
#include "tangents/texcoord_deltas.h"

namespace velbrook {

namespace {

// The tangent before its normalisation, as a quotient.
struct TangentQuotient {
    Vec3 dividend;
    float divisor;
};

// The first case that applies, each test counting only +0 and -0 as zero (so
// NaN takes the first case).
TangentQuotient TangentQuotientOf(const Vec3& e1, const Vec3& e2, const TexCoordDeltas& d,
                                  float det) {
    if (det != 0.0f) {
        return {{(e2.x * d.dv1) - (e1.x * d.dv2), (e2.y * d.dv1) - (e1.y * d.dv2),
                 (e2.z * d.dv1) - (e1.z * d.dv2)},
                det};
    }
    if (d.du1 != 0.0f) {
        return {e1, d.du1};
    }
    if (d.du2 != 0.0f) {
        return {e2, d.du2};
    }
    // +0 / 1 is +0, and normalisation leaves a zero vector as it is: the
    // zero tangent, without a case of its own in the later steps
    return {{0.0f, 0.0f, 0.0f}, 1.0f};
}

Vec3 Divide(const TangentQuotient& q) {
#if defined(__SSE2__)
    // one packed division for the three; the fourth lane divides 0 by 1
    typedef float Float4 __attribute__((vector_size(16)));
    const Float4 quotient = Float4{q.dividend.x, q.dividend.y, q.dividend.z, 0.0f} /
                            Float4{q.divisor, q.divisor, q.divisor, 1.0f};
    return {quotient[0], quotient[1], quotient[2]};
#else
    return {q.dividend.x / q.divisor, q.dividend.y / q.divisor, q.dividend.z / q.divisor};
#endif
}

// Vectors kept as columns: [0] every x, [1] every y, [2] every z.
template <uint32_t Capacity>
VectorColumns ColumnsOf(float (&columns)[3][Capacity]) {
    return {columns[0], columns[1], columns[2]};
}

template <uint32_t Capacity>
void Set(float (&columns)[3][Capacity], uint32_t at, const Vec3& v) {
    columns[0][at] = v.x;
    columns[1][at] = v.y;
    columns[2][at] = v.z;
}

template <uint32_t Capacity>
Vec3 Get(const float (&columns)[3][Capacity], uint32_t at) {
    return {columns[0][at], columns[1][at], columns[2][at]};
}

}  // namespace

void TriangleFrameBatch::Add(const TriangleCorners& triangle) {
    const uint32_t i = count_++;
    const Vec3(&p)[3] = triangle.positions;
    // edges: corner 0 to 1, corner 0 to 2, corner 1 to 2
    const Vec3 e1 = Subtract(p[1], p[0]);
    const Vec3 e2 = Subtract(p[2], p[0]);
    const Vec3 e3 = Subtract(p[2], p[1]);
    const TexCoordDeltas d = TexCoordDeltasOf(triangle.texcoords);

    // det and the handedness value come from the same two rounded products,
    // so handedness is exactly -det
    const float m1 = d.dv1 * d.du2;
    const float m2 = d.dv2 * d.du1;
    const float det = m1 - m2;
    const float handedness = m2 - m1;

    Set(tangents_and_normals_, 2 * i, Divide(TangentQuotientOf(e1, e2, d, det)));
    // e1 x e3, not e1 x e2: the two differ in the last bits
    Set(tangents_and_normals_, 2 * i + 1, Cross(e1, e3));
    flips_[i] = handedness < 0.0f;
}

void TriangleFrameBatch::Compute() {
    NormalizeColumns(ColumnsOf(tangents_and_normals_), 2 * count_);
    for (uint32_t i = 0; i < count_; ++i) {
        // from the tangent as it stands, not made perpendicular to the normal
        Vec3 binormal =
            Cross(Get(tangents_and_normals_, 2 * i + 1), Get(tangents_and_normals_, 2 * i));
        if (flips_[i]) {
            binormal = Negate(binormal);
        }
        Set(binormals_, i, binormal);
    }
    NormalizeColumns(ColumnsOf(binormals_), count_);
    for (uint32_t i = 0; i < count_; ++i) {
        frames_[i] = {Get(tangents_and_normals_, 2 * i), Get(binormals_, i)};
    }
}

}  // namespace velbrook
