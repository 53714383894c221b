#ifndef VELBROOK_TEST_SUPPORT_REFERENCE_TRIANGLE_FRAME_H
#define VELBROOK_TEST_SUPPORT_REFERENCE_TRIANGLE_FRAME_H

#include "sdk/plugin_sdk.h"
#include "tangents/triangle_frames.h"

namespace test_support {

// The frame of one triangle by the rule stated at velbrook::TriangleFrame,
// computed alone and one step after another: the plain statement of the
// rule, which the module's batches (TriangleFrameBatch) must match bit for
// bit.
velbrook::TriangleFrame ComputeTriangleFrame(const QuarvelC_SDK_105::Vec3 (&positions)[3],
                                             const QuarvelC_SDK_105::TexCoord (&texcoords)[3]);

}  // namespace test_support

#endif  // VELBROOK_TEST_SUPPORT_REFERENCE_TRIANGLE_FRAME_H
