// The command line of `tangent-host convert`.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_OPTIONS_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/tangent_host/convert/image.h"
#include "tools/tangent_host/import/missing_normals.h"

namespace tangent_host {

// Which way the map is converted: the input's space names it.
enum class Direction { ObjectToTangent, TangentToObject };

// Where green points in a tangent-space map: up, along the binormal (v grows
// up the image), or down (green flipped, for renderers that read v downwards).
enum class Green { Up, Down };

struct ConvertOptions {
    std::string mesh_file;
    std::string input;                    // the map to convert
    std::string output;
    Direction direction = Direction::ObjectToTangent;
    std::optional<std::string> mesh;      // absent: every mesh of the file
    std::optional<int> width;             // absent: the input's size
    std::optional<int> height;
    std::optional<int> bits;              // 8, 16 or 32; absent: the input's
    Green green = Green::Up;
    int padding = 16;
    std::optional<std::string> module;
    NormalMaking normals = NormalMaking::Keep;   // as tangent-host's --normals
    std::optional<std::uint64_t> max_memory;     // as tangent-host's --max-memory
    bool verbose = false;                        // as tangent-host's --verbose
    bool help = false;
};

// The arguments after "convert"; throws UsageError (arguments.h).
ConvertOptions ParseConvertArguments(const std::vector<std::string>& arguments);

extern const char kConvertUsage[];

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_OPTIONS_H
