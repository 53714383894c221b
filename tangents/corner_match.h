// When two face corners count as the same vertex for welding.
#ifndef VELBROOK_TANGENTS_CORNER_MATCH_H
#define VELBROOK_TANGENTS_CORNER_MATCH_H

#include <stdint.h>

#include "runtime/bits.h"
#include "runtime/float_math.h"

#include "sdk/plugin_sdk.h"

namespace velbrook {

// The float nearest 1e-5.
inline constexpr float WeldTolerance = 1e-5f;
static_assert(BitCast<uint32_t>(WeldTolerance) == 0x3727C5ACu);

struct CornerAttributes {
    QuarvelC_SDK_105::Vec3 position;
    QuarvelC_SDK_105::TexCoord texcoord;
    QuarvelC_SDK_105::Vec3 normal;
};

// |reference - candidate| as a float, at most the tolerance.  A NaN
// difference never agrees, so a NaN or infinite component matches nothing,
// not even itself.
inline bool ComponentsAgree(float reference, float candidate) {
    return Fabs(reference - candidate) <= WeldTolerance;
}

static_assert(sizeof(CornerAttributes) == 8 * sizeof(float));

#if defined(__SSE2__)
namespace packed_match {
typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));

// Four components at once: the same single-precision difference in each
// lane, its sign bit cleared as Fabs clears it, and the same comparison,
// which a NaN fails.
inline Int4 LanesAgree(const float* reference, const float* candidate) {
    Float4 r;
    Float4 c;
    __builtin_memcpy(&r, reference, sizeof r);
    __builtin_memcpy(&c, candidate, sizeof c);
    const Float4 difference = r - c;
    const Float4 magnitude = (Float4)((Int4)difference & 0x7FFFFFFF);
    return magnitude <= WeldTolerance;
}
}  // namespace packed_match
#endif

// Position x, y, z, texture coordinate u, v, normal x, y, z, all eight
// agreeing.  Where the target has SSE2 the eight tests are made four at a
// time, each exactly as ComponentsAgree makes it, with nothing to stop
// early for: the answer is the same, and the welding pass, which tests
// many candidates that all agree, spends less on each.
inline bool CornersMatch(const CornerAttributes& reference, const CornerAttributes& candidate) {
#if defined(__SSE2__)
    const auto* r = reinterpret_cast<const float*>(&reference);
    const auto* c = reinterpret_cast<const float*>(&candidate);
    const packed_match::Int4 both =
        packed_match::LanesAgree(r, c) & packed_match::LanesAgree(r + 4, c + 4);
    return __builtin_ia32_movmskps((packed_match::Float4)both) == 0xF;
#else
    return ComponentsAgree(reference.position.x, candidate.position.x) &&
           ComponentsAgree(reference.position.y, candidate.position.y) &&
           ComponentsAgree(reference.position.z, candidate.position.z) &&
           ComponentsAgree(reference.texcoord.u, candidate.texcoord.u) &&
           ComponentsAgree(reference.texcoord.v, candidate.texcoord.v) &&
           ComponentsAgree(reference.normal.x, candidate.normal.x) &&
           ComponentsAgree(reference.normal.y, candidate.normal.y) &&
           ComponentsAgree(reference.normal.z, candidate.normal.z);
#endif
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CORNER_MATCH_H
