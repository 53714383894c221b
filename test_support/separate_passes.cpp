/*
 * Forwards to the velbrook passes of the same names, taking care of the CornerReads that those
 * fill or consume.
 */
#include "test_support/separate_passes.h"

#include "tangents/face_pass.h"
#include "tangents/weld_corners_indexed.h"

namespace test_support {

void BuildFaceFrames(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                     velbrook::FaceFrameStore& store) {
    velbrook::CornerReads reads;
    velbrook::BuildFaceFrames(mesh, face_count, store, reads);
}

void WeldCornersIndexed(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        const velbrook::FaceFrameStore& store,
                        const velbrook::CornerReads& reads) {
    // The pass takes its reads by rvalue and releases them, so the caller's stay intact for
    // another run.
    velbrook::CornerReads copy = reads;
    velbrook::WeldCornersIndexed(mesh, face_count, store,
                                 static_cast<velbrook::CornerReads&&>(copy));
}

}  // namespace test_support
