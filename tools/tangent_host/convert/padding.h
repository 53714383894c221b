// Edge padding: the texels around each UV island take the value of the
// nearest covered texel, ring after ring, so that filtering and mipmaps near
// an island's edge read values of that island rather than the background.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_PADDING_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_PADDING_H

#include <cstdint>

#include "tools/tangent_host/convert/image.h"
#include "tools/tangent_host/convert/texels.h"

namespace tangent_host {

// Fills the texels of the first `rings` rings around the covered texels
// (Chebyshev distance 1 to rings: ring k holds the texels next to ring k - 1,
// diagonals included) with the first three channels of the nearest covered
// texel.  Each texel of a ring takes, of the covered texels its neighbours in
// the rings before were filled from, the nearest in straight-line distance
// (ties to the first in row order), so two islands' padding meets half way.
// Marks the padded texels in padded; returns how many there are.
std::uint64_t PadIslands(const Coverage& coverage, int rings, MapImage& image,
                         std::vector<bool>& padded);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_PADDING_H
