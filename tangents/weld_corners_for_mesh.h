#ifndef VELBROOK_TANGENTS_WELD_CORNERS_FOR_MESH_H
#define VELBROOK_TANGENTS_WELD_CORNERS_FOR_MESH_H

#include <stddef.h>
#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tangents/face_frame_store.h"

namespace velbrook {

// Up to this many corners the all-pairs pass takes a few milliseconds; above
// it its quadratic cost shows, and the indexed pass takes over.
inline constexpr size_t kAllPairsCornerLimit = 512;

// Welds with WeldCorners or WeldCornersIndexed, which append the same, chosen
// by the number of corners in the store, so the choice costs no mesh query.
void WeldCornersForMesh(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        const FaceFrameStore& store);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_WELD_CORNERS_FOR_MESH_H
