/*
 * Sends small meshes to the all-pairs pass and the rest to the indexed one.
 */
#include "tangents/weld_corners_for_mesh.h"

#include "tangents/face_frame_store.h"
#include "tangents/frames_from_reads.h"
#include "tangents/weld_corners.h"
#include "tangents/weld_corners_indexed.h"

namespace velbrook {

void WeldCornersForMesh(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        CornerReads&& reads, WorkMemory& memory) {
    // Twelve corners, such as four triangles, still take this branch.
    if (reads.of_corner.size() <= kAllPairsCornerLimit) {
        FaceFrameStore store;
        StoreFramesFromReads(reads, store);
        WeldCorners(mesh, face_count, store);
    } else {
        // A named rvalue reference is an lvalue, hence the cast.
        WeldCornersFromReads(mesh, face_count, static_cast<CornerReads&&>(reads), memory);
    }
}

}  // namespace velbrook
