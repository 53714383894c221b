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

// The same queries again, computing no frames: keeps each corner's position
// and texture coordinate and each face's corner count in `reads` (empty on
// entry), from which ForEachFaceFrame computes the frames BuildFaceFrames
// would store, to the bit.  Calculate's path: a frame per corner kept from
// here to the welding would be the largest table of the call.
//
// With `memory`, once the first faces have shown how many corners a face
// the mesh has (when the reads first run out of room), it reserves the
// call's one block for the rest of the reads and the welding's tables.
void ReadFaces(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count, CornerReads& reads,
               WorkMemory* memory = nullptr);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_FACE_PASS_H
