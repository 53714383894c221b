#ifndef VELBROOK_TANGENTS_FACE_PASS_H
#define VELBROOK_TANGENTS_FACE_PASS_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tangents/corner_reads.h"
#include "tangents/face_frame_store.h"

namespace velbrook {

// Visits faces 0 .. face_count - 1 once each and stores one frame per corner.
// A quad is split into the triangles (0, 1, 2) and (0, 2, 3); its corners 0
// and 2 store the unnormalised sum of both triangles' frames.  Writes nothing
// to the mesh.  The store must be empty.  Keeps each corner's position and
// texture coordinate in `reads` (empty on entry) for the indexed welding
// pass.
void BuildFaceFrames(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                     FaceFrameStore& store, CornerReads& reads);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_FACE_PASS_H
