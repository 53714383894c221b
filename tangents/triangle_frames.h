#ifndef VELBROOK_TANGENTS_TRIANGLE_FRAMES_H
#define VELBROOK_TANGENTS_TRIANGLE_FRAMES_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tangents/triangle_frame.h"

namespace velbrook {

// What ComputeTriangleFrame takes of one triangle.
struct TriangleCorners {
    QuarvelC_SDK_105::Vec3 positions[3];
    QuarvelC_SDK_105::TexCoord texcoords[3];
};

// The most triangles one call of ComputeTriangleFrames takes.
constexpr uint32_t kTriangleBatch = 32;

// frames[i] = ComputeTriangleFrame of triangles[i], bit for bit, for each of
// the `count` (at most kTriangleBatch) triangles.  (Where two NaNs meet in a
// product, which one survives depends on the order of the factors, which
// the compiler may swap, in either function.)  The triangles go through
// each step together, so that the divisions and square roots of different
// triangles, which depend on nothing of each other, overlap, two at a time
// in packed double precision where the target has it.
void ComputeTriangleFrames(const TriangleCorners* triangles, uint32_t count,
                           TriangleFrame* frames);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_TRIANGLE_FRAMES_H
