#ifndef VELBROOK_TANGENTS_TRIANGLE_FRAME_H
#define VELBROOK_TANGENTS_TRIANGLE_FRAME_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

struct TriangleFrame {
    QuarvelC_SDK_105::Vec3 tangent;
    QuarvelC_SDK_105::Vec3 binormal;
};

// The tangent and binormal of one triangle, the same for its three corners.
//
// The tangent is the unit direction in which u grows while v stays constant.
// When the texture coordinates span no area it falls back to the edge from
// corner 0 to 1 (if u changes along it), then to the edge from corner 0 to 2,
// then to zero.  The binormal is face normal x tangent, flipped so that it
// points where v grows (also for mirrored texture coordinates), normalised.
// Degenerate, infinite and NaN input flows through the arithmetic; there are
// no checks and no failures.
TriangleFrame ComputeTriangleFrame(const QuarvelC_SDK_105::Vec3 (&positions)[3],
                                   const QuarvelC_SDK_105::TexCoord (&texcoords)[3]);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_TRIANGLE_FRAME_H
