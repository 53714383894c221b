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
    bool verbose = false;                      // show what the libraries print
    bool info = false;
    bool help = false;
};

// The command line cannot be understood; the text says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The values of --normals and --max-memory, shared by both programs.
NormalMaking ParseNormals(const std::string& text);
// Digits, then at most one of K, M, G, T (either case) for a power of 1024.
std::uint64_t ParseMemorySize(const std::string& text);

// The arguments after the program name.
Options ParseArguments(const std::vector<std::string>& arguments);

extern const char kUsage[];

// The help text's lines for --normals and --max-memory, the same in both
// programs' usage texts (a literal, so that each text stays one).
#define TANGENT_HOST_IMPORT_OPTIONS_USAGE                                                 \
    "  --normals HOW      for meshes the file stores no normals for: keep (default;\n"   \
    "                     such a mesh is refused), smooth (Assimp's smooth normals,\n"   \
    "                     its default crease angle) or flat (each face's normal)\n"      \
    "  --max-memory SIZE  the most memory the import may take, e.g. 4G or 512M\n"        \
    "                     (K, M, G, T: powers of 1024; default: half the physical\n"     \
    "                     memory; 0: no limit); the calculation that follows takes\n"    \
    "                     about 70 bytes per face corner beyond it\n"                  \
    "  --verbose          also show what the libraries underneath print (Assimp's\n"   \
    "                     readers, the image library), as they print it\n"

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_ARGUMENTS_H
