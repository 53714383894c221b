// The input map's value at a texel of the output map.  Where the two have the
// same size that is the input's own texel; otherwise the input is sampled
// bilinearly at the texel's centre (alpha at the nearest texel).
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_SAMPLE_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_SAMPLE_H

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/convert/image.h"

namespace tangent_host {

using QuarvelC_SDK_105::Vec3;

// The decoded vector at texel (x, y) of a map of width x height texels.
Vec3 NormalAt(const MapImage& input, int x, int y, int width, int height);

// The decoded alpha there; 1 for an input without alpha.
float AlphaAt(const MapImage& input, int x, int y, int width, int height);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_SAMPLE_H
