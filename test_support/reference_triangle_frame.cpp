#include "test_support/reference_triangle_frame.h"

#include "math/normalize.h"
#include "math/vec3_ops.h"
#include "tangents/texcoord_deltas.h"

namespace test_support {

namespace {

using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;
using velbrook::Cross;
using velbrook::Negate;
using velbrook::Normalize;
using velbrook::Subtract;
using velbrook::TexCoordDeltas;
using velbrook::TexCoordDeltasOf;
using velbrook::TriangleFrame;

Vec3 Divide(const Vec3& v, float divisor) {
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}

// The first case that applies, each test counting only +0 and -0 as zero (so
// NaN takes the first case).
Vec3 TangentOf(const Vec3& e1, const Vec3& e2, const TexCoordDeltas& d, float det) {
    Vec3 tangent{0.0f, 0.0f, 0.0f};
    if (det != 0.0f) {
        tangent = {((e2.x * d.dv1) - (e1.x * d.dv2)) / det,
                   ((e2.y * d.dv1) - (e1.y * d.dv2)) / det,
                   ((e2.z * d.dv1) - (e1.z * d.dv2)) / det};
    } else if (d.du1 != 0.0f) {
        tangent = Divide(e1, d.du1);
    } else if (d.du2 != 0.0f) {
        tangent = Divide(e2, d.du2);
    } else {
        return tangent;
    }
    Normalize(tangent);
    return tangent;
}

}  // namespace

TriangleFrame ComputeTriangleFrame(const Vec3 (&positions)[3], const TexCoord (&texcoords)[3]) {
    // edges: corner 0 to 1, corner 0 to 2, corner 1 to 2
    const Vec3 e1 = Subtract(positions[1], positions[0]);
    const Vec3 e2 = Subtract(positions[2], positions[0]);
    const Vec3 e3 = Subtract(positions[2], positions[1]);
    const TexCoordDeltas d = TexCoordDeltasOf(texcoords);

    // det and the handedness value come from the same two rounded products,
    // so handedness is exactly -det
    const float m1 = d.dv1 * d.du2;
    const float m2 = d.dv2 * d.du1;
    const float det = m1 - m2;
    const float handedness = m2 - m1;

    const Vec3 tangent = TangentOf(e1, e2, d, det);

    // e1 x e3, not e1 x e2: the two differ in the last bits
    Vec3 normal = Cross(e1, e3);
    Normalize(normal);

    // from the tangent as it stands, not made perpendicular to the normal
    Vec3 binormal = Cross(normal, tangent);
    if (handedness < 0.0f) {
        binormal = Negate(binormal);
    }
    Normalize(binormal);
    return {tangent, binormal};
}

}  // namespace test_support
