// The command line of `tangent-host bake`.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_OPTIONS_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/tangent_host/convert/options.h"
#include "tools/tangent_host/import/missing_normals.h"

namespace tangent_host {

// The space the baked normals are written in.
enum class BakeSpace { Tangent, Object };

// The share of LOW's bounding-box diagonal that rays reach on either side of
// it when no --distance is given.
inline constexpr double kDefaultDistanceShare = 0.02;

// The largest --samples: 16 x 16 rays a texel.
inline constexpr int kMaxSamples = 16;

struct BakeOptions {
    std::string low;                        // the mesh the map is for
    std::string high;                       // the detailed surface
    std::string output;
    std::optional<std::string> cage;
    std::optional<std::string> mesh;        // of LOW (and the cage); absent: all
    int width = 1024;
    int height = 1024;
    std::optional<double> distance;         // absent: a share of LOW's diagonal
    int samples = 1;                        // N: N x N rays a texel
    BakeSpace space = BakeSpace::Tangent;
    Green green = Green::Up;
    int padding = 16;
    int bits = 8;
    NormalMaking normals = NormalMaking::Keep;
    std::optional<std::uint64_t> max_memory;   // bytes; absent: the default; 0: no limit
    std::optional<std::string> module;
    bool verbose = false;                      // as tangent-host's --verbose
    bool help = false;
};

// The arguments after "bake"; throws UsageError (arguments.h).
BakeOptions ParseBakeArguments(const std::vector<std::string>& arguments);

extern const char kBakeUsage[];

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_OPTIONS_H
