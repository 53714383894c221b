#include "tangents/triangle_frames.h"

#include "math/normalize_columns.h"
#include "math/vec3_ops.h"

namespace velbrook {

namespace {

struct TexCoordDeltas {
    float du1, dv1;  // corner 0 to corner 1
    float du2, dv2;  // corner 0 to corner 2
};

TexCoordDeltas TexCoordDeltasOf(const TexCoord (&t)[3]) {
    return {t[1].u - t[0].u, t[1].v - t[0].v, t[2].u - t[0].u, t[2].v - t[0].v};
}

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

// Vectors of one batch as columns, for NormalizeColumns.
template <uint32_t Capacity>
struct Columns {
    float x[Capacity];
    float y[Capacity];
    float z[Capacity];

    VectorColumns View() { return {x, y, z}; }
    void Set(uint32_t at, const Vec3& v) {
        x[at] = v.x;
        y[at] = v.y;
        z[at] = v.z;
    }
    Vec3 Get(uint32_t at) const { return {x[at], y[at], z[at]}; }
};

}  // namespace

void ComputeTriangleFrames(const TriangleCorners* triangles, uint32_t count,
                           TriangleFrame* frames) {
    // triangle i's tangent at 2i and its face normal at 2i + 1: the two are
    // normalised together, then the binormals, which need both
    Columns<2 * kTriangleBatch> tangents_and_normals;
    Columns<kTriangleBatch> binormals;
    bool flips[kTriangleBatch];

    for (uint32_t i = 0; i < count; ++i) {
        const Vec3(&p)[3] = triangles[i].positions;
        // edges: corner 0 to 1, corner 0 to 2, corner 1 to 2
        const Vec3 e1 = Subtract(p[1], p[0]);
        const Vec3 e2 = Subtract(p[2], p[0]);
        const Vec3 e3 = Subtract(p[2], p[1]);
        const TexCoordDeltas d = TexCoordDeltasOf(triangles[i].texcoords);

        // det and the handedness value come from the same two rounded
        // products, so handedness is exactly -det
        const float m1 = d.dv1 * d.du2;
        const float m2 = d.dv2 * d.du1;
        const float det = m1 - m2;
        const float handedness = m2 - m1;

        tangents_and_normals.Set(2 * i, Divide(TangentQuotientOf(e1, e2, d, det)));
        // e1 x e3, not e1 x e2: the two differ in the last bits
        tangents_and_normals.Set(2 * i + 1, Cross(e1, e3));
        flips[i] = handedness < 0.0f;
    }
    NormalizeColumns(tangents_and_normals.View(), 2 * count);

    for (uint32_t i = 0; i < count; ++i) {
        // from the tangent as it stands, not made perpendicular to the normal
        Vec3 binormal = Cross(tangents_and_normals.Get(2 * i + 1), tangents_and_normals.Get(2 * i));
        if (flips[i]) {
            binormal = Negate(binormal);
        }
        binormals.Set(i, binormal);
    }
    NormalizeColumns(binormals.View(), count);

    for (uint32_t i = 0; i < count; ++i) {
        frames[i] = {tangents_and_normals.Get(2 * i), binormals.Get(i)};
    }
}

}  // namespace velbrook
