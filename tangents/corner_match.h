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

// Position x, y, z, texture coordinate u, v, normal x, y, z, stopping at the
// first component that disagrees.
inline bool CornersMatch(const CornerAttributes& reference, const CornerAttributes& candidate) {
    return ComponentsAgree(reference.position.x, candidate.position.x) &&
           ComponentsAgree(reference.position.y, candidate.position.y) &&
           ComponentsAgree(reference.position.z, candidate.position.z) &&
           ComponentsAgree(reference.texcoord.u, candidate.texcoord.u) &&
           ComponentsAgree(reference.texcoord.v, candidate.texcoord.v) &&
           ComponentsAgree(reference.normal.x, candidate.normal.x) &&
           ComponentsAgree(reference.normal.y, candidate.normal.y) &&
           ComponentsAgree(reference.normal.z, candidate.normal.z);
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CORNER_MATCH_H
