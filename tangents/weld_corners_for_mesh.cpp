#include "tangents/weld_corners_for_mesh.h"

#include "tangents/weld_corners.h"
#include "tangents/weld_corners_indexed.h"

namespace velbrook {

void WeldCornersForMesh(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        const FaceFrameStore& store, CornerReads&& reads) {
    if (store.CornerCount() <= kAllPairsCornerLimit) {
        WeldCorners(mesh, face_count, store);
    } else {
        WeldCornersIndexed(mesh, face_count, store, static_cast<CornerReads&&>(reads));
    }
}

}  // namespace velbrook
