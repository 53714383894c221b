#ifndef VELBROOK_TANGENTS_CALCULATION_RUN_H
#define VELBROOK_TANGENTS_CALCULATION_RUN_H

#include "sdk/plugin_sdk.h"

namespace velbrook {

// The whole calculation as the host calls it: empties the mesh's four output
// lists, runs the face pass and the welding pass, reports progress at 0, 50
// and 100 percent and a closing empty report at 0, and hands the text of any
// failure to the error reporter after the closing report.  A mesh that is not
// ready or has no faces is left untouched.  The progress reporter may be
// null; so may the error reporter, in which case a failure goes unreported.
// A null mesh is reported as a failure.
// Returns 1.0; only an exception thrown by the error reporter itself leaves.
float RunCalculation(QuarvelC_SDK_105::IMesh* mesh, QuarvelC_SDK_105::IErrorReporter* errors,
                     QuarvelC_SDK_105::IProgressReporter* progress);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_CALCULATION_RUN_H
