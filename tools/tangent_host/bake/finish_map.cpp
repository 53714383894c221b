#include "tools/tangent_host/bake/finish_map.h"

#include "tools/tangent_host/convert/codes.h"
#include "tools/tangent_host/convert/padding.h"

namespace tangent_host {

namespace {

// The unperturbed normal of a tangent-space map.
constexpr Vec3 kFlatTangent = {0.0f, 0.0f, 1.0f};

MapImage BlankMap(const BakedTexels& baked, SampleKind kind) {
    MapImage image;
    image.width = baked.object.width;
    image.height = baked.object.height;
    image.channels = 3;
    image.kind = kind;
    image.samples.assign(image.Offset(0, image.height), 0.0f);
    return image;
}

std::size_t TexelCount(const MapImage& image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// In tangent space: convert's loop on the object-space map, then the texels
// whose rays all missed get the flat normal itself rather than LOW's normal
// converted, which is that only to within rounding.
void ToTangentSpace(const BakedTexels& baked, const LowSurface& low,
                    QuarvelC_SDK_105::ITangentBasisCalculator& calculator, Green green,
                    MapImage& image) {
    const ConversionJob job{&calculator, &baked.object, &image, Direction::ObjectToTangent, green};
    ConvertCoveredTexels(job, low.map, {});
    for (std::size_t texel = 0; texel < TexelCount(image); ++texel) {
        if (baked.drawn.coverage[texel] != 0 && baked.missed[texel] != 0) {
            EncodeNormal(kFlatTangent, image.kind, &image.samples[3 * texel]);
        }
    }
}

void InObjectSpace(const BakedTexels& baked, MapImage& image) {
    for (std::size_t texel = 0; texel < TexelCount(image); ++texel) {
        if (baked.drawn.coverage[texel] != 0) {
            const float* n = &baked.object.samples[3 * texel];
            EncodeNormal({n[0], n[1], n[2]}, image.kind, &image.samples[3 * texel]);
        }
    }
}

// Beyond the padding, as convert fills it: a tangent-space map holds the
// unperturbed normal, an object-space one (0, 0, 0), no direction.
void FillBackground(const BakedTexels& baked, const std::vector<bool>& padded, BakeSpace space,
                    MapImage& image) {
    const Vec3 background = space == BakeSpace::Tangent ? kFlatTangent : Vec3{0.0f, 0.0f, 0.0f};
    for (std::size_t texel = 0; texel < TexelCount(image); ++texel) {
        if (baked.drawn.coverage[texel] == 0 && !padded[texel]) {
            EncodeNormal(background, image.kind, &image.samples[3 * texel]);
        }
    }
}

}  // namespace

FinishedMap FinishMap(const BakedTexels& baked, const LowSurface& low,
                      QuarvelC_SDK_105::ITangentBasisCalculator& calculator, const MapLook& look) {
    FinishedMap finished;
    finished.image = BlankMap(baked, look.kind);
    if (look.space == BakeSpace::Tangent) {
        ToTangentSpace(baked, low, calculator, look.green, finished.image);
    } else {
        InObjectSpace(baked, finished.image);
    }
    std::vector<bool> padded;
    finished.padded = PadIslands(baked.drawn.coverage, look.padding, finished.image, padded);
    FillBackground(baked, padded, look.space, finished.image);
    return finished;
}

}  // namespace tangent_host
