// The command line of tangent-host.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_ARGUMENTS_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_ARGUMENTS_H

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/tangent_host/import/missing_normals.h"

namespace tangent_host {

enum class RowFormat { Tsv, Json };

struct Options {
    std::string input;                     // empty: none given (only --info, --help)
    std::optional<std::string> module;     // absent: the module beside the tool
    std::optional<std::string> output;     // absent: print the summary; "-": stdout
    RowFormat format = RowFormat::Tsv;
    bool format_given = false;
    NormalMaking normals = NormalMaking::Keep;
    std::optional<std::uint64_t> max_memory;   // bytes; absent: the default; 0: no limit
    bool info = false;
    bool help = false;
};

// The command line cannot be understood; the text says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name.
Options ParseArguments(const std::vector<std::string>& arguments);

extern const char kUsage[];

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_ARGUMENTS_H
