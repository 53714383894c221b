#ifndef VELBROOK_TANGENTS_WELD_CORNERS_H
#define VELBROOK_TANGENTS_WELD_CORNERS_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tangents/face_frame_store.h"

namespace velbrook {

// The all-pairs welding pass.  For every face corner in face order, then
// corner order, sums the stored frames of every corner of the mesh (itself
// included) whose position, texture coordinate and normal agree within
// WeldTolerance, normalises the two sums and appends them as the corner's
// tangent and binormal; after each face appends its index record as the
// face's tangent indices and again as its binormal indices.
//
// Every candidate's attributes are read from the mesh afresh for every
// reference corner: quadratic in the corner count, and the reference for any
// faster pass.  A face whose corner count no longer matches the store stops
// the pass with an error naming the face.
void WeldCorners(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                 const FaceFrameStore& store);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_WELD_CORNERS_H
