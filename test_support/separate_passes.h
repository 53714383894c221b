// The module's passes called one at a time, as only tests, benchmarks and
// the fuzzer call them: Calculate always keeps the face pass's reads and
// hands them to the indexed welding pass to release.
#ifndef VELBROOK_TEST_SUPPORT_SEPARATE_PASSES_H
#define VELBROOK_TEST_SUPPORT_SEPARATE_PASSES_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tangents/corner_reads.h"
#include "tangents/face_frame_store.h"

namespace test_support {

// The face pass, asking the mesh exactly what Calculate's does, with the
// reads it keeps discarded.
void BuildFaceFrames(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                     velbrook::FaceFrameStore& store);

// The indexed welding pass on a copy of `reads`, so that the same reads can
// be welded again.
void WeldCornersIndexed(QuarvelC_SDK_105::IMesh& mesh, uint32_t face_count,
                        const velbrook::FaceFrameStore& store,
                        const velbrook::CornerReads& reads);

}  // namespace test_support

#endif  // VELBROOK_TEST_SUPPORT_SEPARATE_PASSES_H
