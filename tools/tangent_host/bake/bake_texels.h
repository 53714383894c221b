// The bake loop: every LOW triangle drawn into the map in face order, as
// convert draws it; at each texel centre it covers, N x N rays spread over
// the texel find HIGH, and HIGH's normals there, averaged, are the texel's
// object-space normal, turned into tangent space through convert's own
// conversion with the frame at the texel's centre.  Runs on every core the
// process may use, in bands of rows; each texel's value depends on nothing
// but its own rays, so the bytes are the same for any number of threads.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_BAKE_TEXELS_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_BAKE_TEXELS_H

#include <cstdint>
#include <vector>

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/bake/low_surface.h"
#include "tools/tangent_host/bake/options.h"
#include "tools/tangent_host/bake/ray_scene.h"
#include "tools/tangent_host/convert/image.h"
#include "tools/tangent_host/convert/texels.h"

namespace tangent_host {

struct BakeJob {
    const LowSurface* low;
    const RayScene* scene;
    int width;
    int height;
    int samples;        // N: N x N rays a texel
    double distance;    // without a cage: how far above and below LOW rays reach
    QuarvelC_SDK_105::ITangentBasisCalculator* calculator;
    BakeSpace space;
    Green green;
    SampleKind kind;    // of the map's samples
};

struct BakedTexels {
    // Three channels of the job's kind: each covered texel's normal; where
    // every ray missed, the flat normal of the space (in object space LOW's
    // own).  Zero elsewhere.
    MapImage image;
    DrawnTexels drawn;                  // coverage as convert counts it
    std::vector<std::uint8_t> missed;   // per texel: 1 where every ray missed
    std::uint64_t missed_texels = 0;
    std::uint64_t rays = 0;
};

BakedTexels BakeCoveredTexels(const BakeJob& job, const ConversionProgress& progress);

// Every ray the bake traces, in no particular order: for measuring Embree
// alone on the same work.
std::vector<Ray> BakeRays(const BakeJob& job);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_BAKE_TEXELS_H
