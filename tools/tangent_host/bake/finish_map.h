// From the baked object-space normals to the map that is written: turned
// into the module's tangent space by convert's own conversion loop (the same
// frames at the same texel centres), or kept in object space; then the
// misses' flat value, convert's padding and the background.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_FINISH_MAP_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_FINISH_MAP_H

#include <cstdint>

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/bake/bake_texels.h"
#include "tools/tangent_host/bake/options.h"

namespace tangent_host {

struct MapLook {
    BakeSpace space;
    Green green;
    SampleKind kind;
    int padding;
};

struct FinishedMap {
    MapImage image;
    std::uint64_t padded = 0;
};

FinishedMap FinishMap(const BakedTexels& baked, const LowSurface& low,
                      QuarvelC_SDK_105::ITangentBasisCalculator& calculator, const MapLook& look);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_FINISH_MAP_H
