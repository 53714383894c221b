#ifndef VELBROOK_TANGENTS_TEXCOORD_DELTAS_H
#define VELBROOK_TANGENTS_TEXCOORD_DELTAS_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

// How a triangle's texture coordinates change along its two edges from
// corner 0, each difference one float subtraction.
struct TexCoordDeltas {
    float du1, dv1;  // corner 0 to corner 1
    float du2, dv2;  // corner 0 to corner 2
};

inline TexCoordDeltas TexCoordDeltasOf(const QuarvelC_SDK_105::TexCoord (&t)[3]) {
    return {t[1].u - t[0].u, t[1].v - t[0].v, t[2].u - t[0].u, t[2].v - t[0].v};
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_TEXCOORD_DELTAS_H
