// The conversion loop: every triangle drawn into the output map in face
// order, each texel centre it covers converted through the loaded module's
// interface table with the frame interpolated there.  Runs on every core the
// process may use, in bands of rows; the module's conversions are safe to
// call from any thread.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_TEXELS_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_TEXELS_H

#include <cstdint>
#include <functional>
#include <vector>

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/convert/image.h"
#include "tools/tangent_host/convert/options.h"
#include "tools/tangent_host/convert/triangles.h"

namespace tangent_host {

// How often each texel was drawn: 0, 1, or 2 for twice or more.
using Coverage = std::vector<std::uint8_t>;

struct DrawnTexels {
    Coverage coverage;                   // one entry per texel, row after row
    std::uint64_t covered = 0;           // texels drawn at least once
    std::uint64_t drawn_twice = 0;       // texels drawn more than once
};

struct ConversionJob {
    QuarvelC_SDK_105::ITangentBasisCalculator* calculator;
    const MapImage* input;
    MapImage* output;                    // sized; only covered texels' first three channels are set
    Direction direction;
    Green green;
};

// Called with the share of bands done, 0 to 100, from one thread at a time
// (not always the calling one).
using ConversionProgress = std::function<void(unsigned percent)>;

DrawnTexels ConvertCoveredTexels(const ConversionJob& job, const MapTriangles& triangles,
                                 const ConversionProgress& progress);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_TEXELS_H
