/*
 * Turns baked texels into the map to write. Padding goes on around the covered texels first, and
 * each texel that is neither covered nor padded then takes the background.
 */
#include "tools/tangent_host/bake/finish_map.h"

#include "tools/tangent_host/convert/codes.h"
#include "tools/tangent_host/convert/padding.h"

namespace tangent_host {

FinishedMap FinishMap(MapImage image_in, const Coverage& coverage, BakeSpace space, int padding) {
    FinishedMap finished;
    finished.image = std::move(image_in);
    MapImage& image = finished.image;
    std::vector<bool> padded;
    finished.padded = PadIslands(coverage, padding, image, padded);
    // as convert fills it: a tangent-space map holds the unperturbed normal,
    // an object-space one (0, 0, 0), no direction
    const Vec3 background = space == BakeSpace::Tangent ? Vec3{0.0f, 0.0f, 1.0f} : Vec3{0.0f, 0.0f, 0.0f};
    const std::size_t texels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    for (std::size_t texel = 0; texel < texels; ++texel) {
        // PadIslands has to run before this pass, since `padded` is its result. Texel 5's three
        // samples start at index 15.
        if (coverage[texel] == 0 && !padded[texel]) {
            EncodeNormal(background, image.kind, &image.samples[3 * texel]);
        }
    }
    return finished;
}

}  // namespace tangent_host
