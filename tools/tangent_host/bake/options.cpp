/*
 * Turns the command line of `bake` into a BakeOptions. One loop walks the arguments: an option
 * that needs a value takes the next argument and passes it to a small parser or stores it as it
 * stands, and anything not starting with a dash fills LOW, then HIGH. Each value is checked as it
 * is read, while what must be present is checked once at the end, as options and files may come in
 * any order. Every refusal here is a UsageError, and a repeated option overwrites its earlier
 * value.
 */
#include "tools/tangent_host/bake/options.h"

#include <charconv>
#include <cmath>

#include "tools/tangent_host/common/arguments.h"

namespace tangent_host {

// Limits and defaults stand here as plain text, so a change to kMaxSamples or to a default in
// BakeOptions has to be made here too.
const char kBakeUsage[] =
    "usage: tangent-host bake LOW HIGH -o OUT [options]\n"
    "\n"
    "Bakes the normals of the detailed mesh file HIGH onto the texture\n"
    "coordinates of the mesh file LOW: for every texel LOW covers, rays from\n"
    "LOW's surface along its normal find HIGH, and HIGH's interpolated normal\n"
    "there is written in the module's tangent space (or in object space), into\n"
    "OUT (PNG 8/16 bit, TGA, TIFF, OpenEXR: the name's ending says which).\n"
    "\n"
    "options:\n"
    "  -o, --output OUT   the map to write (replaced only once it is complete)\n"
    "  --size N|WxH       the map's size (default 1024x1024)\n"
    "  --distance D       rays find HIGH up to D above and below LOW, along\n"
    "                     LOW's normal (default: 2 % of LOW's bounding-box\n"
    "                     diagonal)\n"
    "  --cage CAGE        rays start on CAGE instead, a mesh file with LOW's faces\n"
    "                     and corners pushed outwards, and run through LOW as far\n"
    "                     again\n"
    "  --samples N        N x N rays a texel, spread evenly over it (default 1:\n"
    "                     one at its centre; at most 16)\n"
    "  --space tangent|object  the space of OUT's normals (default tangent)\n"
    "  --green up|down    the tangent-space map's green channel: up (default)\n"
    "                     points along the binormal, v growing up the image;\n"
    "                     down is flipped, for renderers that read v downwards\n"
    "  --padding N        texels of edge padding around each UV island\n"
    "                     (default 16); beyond it a tangent-space map holds\n"
    "                     (0, 0, 1) and an object-space map (0, 0, 0)\n"
    "  --bits 8|16|32     OUT's bits per channel, 32 for float (default 8)\n"
    "  --mesh NAME        the mesh of LOW (and of CAGE) to bake for (default: all,\n"
    "                     in one map); every mesh of HIGH is traced\n"
    "  --normals HOW      for meshes the files store no normals for: keep\n"
    "                     (default; such a mesh is refused), smooth or flat\n"
    "  --max-memory SIZE  the most memory each file's import may take, e.g. 4G\n"
    "                     (default: half the physical memory; 0: no limit)\n"
    "  --module PATH      the module to load (default: the one beside this tool)\n"
    "  --verbose          show what the import's libraries print as they print it\n"
    "  -h, --help         print this text\n"
    "\n"
    "Texels whose rays all miss HIGH hold the unperturbed normal; a warning\n"
    "says how many.\n"
    "\n"
    "exit codes: 0 done; 1 the calculator reported an error; 2 bad command line\n"
    "or unusable input (mesh files, mesh name, cage, size, output format); 3 the\n"
    "module cannot be used; 4 the output cannot be written\n";

namespace {

int ParseCount(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so `stop != end` refuses "12a", where
    // 12 alone was read. It skips no leading space and takes no plus sign, so " 12" and "+12" fail
    // as well, and a number too large for int comes back as an error.
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        throw UsageError(option + " " + text + ": a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high) + " is needed");
    }
    return value;
}

// N for N x N, or WxH.
void ParseSize(const std::string& text, BakeOptions& options) {
    // For "512x256" the x is at 3, so the parts are "512" and "256". In "512x" the second part is
    // empty, and in "512x256x2" it is "256x2"; ParseCount refuses both.
    const std::size_t cross = text.find('x');
    const std::string why = "--size " + text + ": width and height must be 1 to " +
                            std::to_string(kMaxMapSide) + ", as N or WxH";
    try {
        if (cross == std::string::npos) {
            options.width = options.height = ParseCount("--size", text, 1, kMaxMapSide);
        } else {
            options.width = ParseCount("--size", text.substr(0, cross), 1, kMaxMapSide);
            options.height = ParseCount("--size", text.substr(cross + 1), 1, kMaxMapSide);
        }
    } catch (const UsageError&) {
        // ParseCount's message would show just one half of a WxH text, so it is replaced by one
        // that quotes the whole value.
        throw UsageError(why);
    }
}

double ParseDistance(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan" as doubles, which is why finiteness is tested
    // separately. Zero and negative distances are refused, while "0.5" and "1e-3" pass.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) ||
        !(value > 0.0)) {
        throw UsageError("--distance " + text + ": a positive number is needed");
    }
    return value;
}

BakeSpace ParseSpace(const std::string& text) {
    if (text == "tangent") {
        return BakeSpace::Tangent;
    }
    if (text == "object") {
        return BakeSpace::Object;
    }
    throw UsageError("--space " + text + ": tangent or object");
}

Green ParseGreen(const std::string& text) {
    if (text == "up") {
        return Green::Up;
    }
    if (text == "down") {
        return Green::Down;
    }
    throw UsageError("--green " + text + ": up or down");
}

int ParseBits(const std::string& text) {
    // The text is compared as it stands, so "08" is refused and stoi sees nothing it could fail
    // on.
    if (text == "8" || text == "16" || text == "32") {
        return std::stoi(text);
    }
    throw UsageError("--bits " + text + ": 8, 16 or 32");
}

// --normals and --max-memory mean what they mean to the main tool, and are
// read by its parser.
void ParseImportOption(const std::string& option, const std::string& value,
                       BakeOptions& options) {
    const Options parsed = ParseArguments({option, value, "--info"});
    // Just the field of the option at hand is copied. The other one holds the main parser's
    // default, and copying it too would undo an earlier option: in "--normals flat --max-memory
    // 4G" the second would reset the first.
    if (option == "--normals") {
        options.normals = parsed.normals;
    } else {
        options.max_memory = parsed.max_memory;
    }
}

void SetFile(BakeOptions& options, const std::string& path) {
    // An empty name marks a slot as still free. Were an empty path accepted as LOW, the next file
    // would land in LOW instead of HIGH.
    if (path.empty()) {
        throw UsageError("a mesh file's name is empty");
    }
    if (options.low.empty()) {
        options.low = path;
    } else if (options.high.empty()) {
        options.high = path;
    } else {
        throw UsageError("bake takes two mesh files, LOW and HIGH");
    }
}

void CheckComplete(const BakeOptions& options) {
    // SetFile fills HIGH only after LOW, so testing HIGH covers both.
    if (options.high.empty()) {
        throw UsageError("bake needs two mesh files, LOW and HIGH");
    }
    if (options.output.empty()) {
        throw UsageError("bake needs -o OUT");
    }
    // A cage that was not given is fine; one given as an empty string is not.
    if (options.cage && options.cage->empty()) {
        throw UsageError("the cage's file name is empty");
    }
}

}  // namespace

BakeOptions ParseBakeArguments(const std::vector<std::string>& arguments) {
    BakeOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Advances `i` past the value, so it may be called just once for an option. `argument`
        // still refers to the option itself afterwards. The value is taken whatever it looks like:
        // "-o --size" names the output "--size".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "-h" || argument == "--help") {
            // The loop goes on after this, so a bad option later in the line still throws.
            options.help = true;
        } else if (argument == "-o" || argument == "--output") {
            options.output = value();
        } else if (argument == "--size") {
            ParseSize(value(), options);
        } else if (argument == "--distance") {
            options.distance = ParseDistance(value());
        } else if (argument == "--cage") {
            options.cage = value();
        } else if (argument == "--samples") {
            options.samples = ParseCount("--samples", value(), 1, kMaxSamples);
        } else if (argument == "--space") {
            options.space = ParseSpace(value());
        } else if (argument == "--green") {
            options.green = ParseGreen(value());
        } else if (argument == "--padding") {
            options.padding = ParseCount("--padding", value(), 0, kMaxMapSide);
        } else if (argument == "--bits") {
            options.bits = ParseBits(value());
        } else if (argument == "--mesh") {
            options.mesh = value();
        } else if (argument == "--normals" || argument == "--max-memory") {
            ParseImportOption(argument, value(), options);
        } else if (argument == "--module") {
            options.module = value();
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown option '" + argument + "' for bake");
        } else {
            SetFile(options, argument);
        }
    }
    // With help asked for, "bake -h" has to pass without files or an output.
    if (!options.help) {
        CheckComplete(options);
    }
    return options;
}

}  // namespace tangent_host
