// From the baked texels to the map that is written: convert's edge padding
// around the islands, and beyond it convert's background.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_FINISH_MAP_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_FINISH_MAP_H

#include <cstdint>

#include "tools/tangent_host/bake/bake_texels.h"
#include "tools/tangent_host/bake/options.h"

namespace tangent_host {

struct FinishedMap {
    MapImage image;
    std::uint64_t padded = 0;
};

// The baked image (taken over) padded around the texels `coverage` marks.
FinishedMap FinishMap(MapImage image, const Coverage& coverage, BakeSpace space, int padding);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_FINISH_MAP_H
