// The host's floating-point mode around the module: results in every mode
// equal to the default mode's, and the host's MXCSR, flags included, back
// after every call, inside every callback and on the error path.
#ifndef VELBROOK_TESTS_MSVC_ABI_HOST_FLOAT_MODE_CHECKS_H
#define VELBROOK_TESTS_MSVC_ABI_HOST_FLOAT_MODE_CHECKS_H

#include "sdk/plugin_sdk.h"

namespace msvc_host {

void CheckFloatModes(QuarvelC_SDK_105::ITangentBasisCalculator& calculator);

}  // namespace msvc_host

#endif  // VELBROOK_TESTS_MSVC_ABI_HOST_FLOAT_MODE_CHECKS_H
