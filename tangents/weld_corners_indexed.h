#ifndef VELBROOK_TANGENTS_WELD_CORNERS_INDEXED_H
#define VELBROOK_TANGENTS_WELD_CORNERS_INDEXED_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tangents/face_frame_store.h"

namespace velbrook {

// The welding pass for large meshes, appending exactly what WeldCorners
// appends, in the same order, to the bit.
//
// It reads every face's position, texture-coordinate and normal records and
// every corner's position, texture coordinate and normal once, in face order
// and corner order, before it appends anything.  Corners whose attributes are
// identical to the bit share one match set, found once through a grid over
// all eight attributes and confirmed with CornersMatch; the stored frames of
// the matching corners are added in the order WeldCorners adds them.
//
// A face whose corner count no longer matches the store stops the pass with
// the same error WeldCorners gives, before anything is appended.  A mesh
// query that throws stops it before anything is appended as well, since all
// reading comes first, where WeldCorners may already have appended some
// entries when the same query fails.
void WeldCornersIndexed(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        const FaceFrameStore& store);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_WELD_CORNERS_INDEXED_H
