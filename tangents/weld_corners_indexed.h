#ifndef VELBROOK_TANGENTS_WELD_CORNERS_INDEXED_H
#define VELBROOK_TANGENTS_WELD_CORNERS_INDEXED_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tangents/corner_reads.h"
#include "tangents/face_frame_store.h"

namespace velbrook {

// The welding pass for large meshes, appending exactly what WeldCorners
// appends, in the same order, to the bit.
//
// The positions and texture coordinates are the ones the face pass read
// (`reads`, filled by BuildFaceFrames along with `store`): the host promises
// that the mesh does not change while Calculate runs, so this pass asks the
// mesh only for what the face pass has not seen, every face's normal record
// and every corner's normal, once each, in face order and corner order,
// before it appends anything.  The faces' corner counts come from the store,
// so nothing is read past the corners stored for a face.  Corners whose
// attributes are identical to the bit share one match set, found once
// through a grid over all eight attributes and confirmed with CornersMatch;
// the stored frames of the matching corners are added in the order
// WeldCorners adds them.
//
// A mesh query that throws stops the pass before anything is appended,
// since all reading comes first, where WeldCorners may already have
// appended some entries when the same query fails.
//
// The reads are released as soon as the corners are numbered, so that the
// tables built after take their memory instead of fresh pages.  A store of
// more corners than kCornerLimit (tangents/corner_limit.h) is refused before
// the mesh is asked anything.
void WeldCornersIndexed(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        const FaceFrameStore& store, CornerReads&& reads);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_WELD_CORNERS_INDEXED_H
