/*
 * Turns the argument list of the convert command into a ConvertOptions and holds the command's
 * help text. ParseConvertArguments walks the list once from left to right, handing each option's
 * value to a small parser that checks it and throws UsageError with a message quoting the
 * offending text. What depends on the whole list, such as a missing mesh file or output, is
 * checked after the walk. Files are not opened here, so a name that parses may still prove
 * unusable later.
 */
#include "tools/tangent_host/convert/options.h"

#include <charconv>

#include "tools/tangent_host/common/arguments.h"

namespace tangent_host {

// The import options' lines come from a macro joined to its neighbours as adjacent string
// literals, so it must expand to literals. Defaults and limits quoted here are plain text and have
// to be edited by hand when the parsed ones change.
const char kConvertUsage[] =
    "usage: tangent-host convert MESH (--object-space | --tangent-space) IN -o OUT\n"
    "                            [options]\n"
    "\n"
    "Converts the normal map IN, laid over the texture coordinates of the mesh\n"
    "file MESH, from object space to the module's tangent space (--object-space\n"
    "IN) or back (--tangent-space IN), texel by texel through the module's\n"
    "conversions, and writes OUT (PNG 8/16 bit, TGA, TIFF, OpenEXR: the name's\n"
    "ending says which; lossy formats such as JPEG are refused).\n"
    "\n"
    "options:\n"
    "  --object-space IN  IN holds object-space normals; OUT gets tangent space\n"
    "  --tangent-space IN IN holds tangent-space normals; OUT gets object space\n"
    "  -o, --output OUT   the map to write (replaced only once it is complete)\n"
    "  --mesh NAME        the mesh of MESH to use (default: all, in one map)\n"
    "  --size WxH         the size of OUT (default: the size of IN)\n"
    "  --bits 8|16|32     OUT's bits per channel, 32 for float (default: IN's);\n"
    "                     a format that holds less gets the nearest it holds\n"
    "                     (PNG 16 for floats, TGA 8)\n"
    "  --green up|down    the tangent-space map's green channel: up (default)\n"
    "                     points along the binormal, v growing up the image;\n"
    "                     down is flipped, for renderers that read v downwards\n"
    "  --padding N        texels of edge padding around each UV island\n"
    "                     (default 16); beyond it a tangent-space map holds\n"
    "                     (0, 0, 1) and an object-space map (0, 0, 0)\n"
    TANGENT_HOST_IMPORT_OPTIONS_USAGE
    "  --module PATH      the module to load (default: the one beside this tool)\n"
    "  -h, --help         print this text\n"
    "\n"
    "exit codes: 0 done; 1 the calculator reported an error; 2 bad command line\n"
    "or unusable input (mesh file, image, mesh name, size, output format); 3 the\n"
    "module cannot be used; 4 the output cannot be written\n";

namespace {

// Both bounds are inclusive. from_chars skips no blanks and takes no plus sign, and it stops at
// the first character that is no digit, so "12a" is caught by stop != end; a number too large for
// int is caught by the error code.
int ParseCount(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        throw UsageError(option + " " + text + ": a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high) + " is needed");
    }
    return value;
}

// Splits at the first 'x': "1024x512" gives width 1024 and height 512. In "10x20x30" the height
// text is "20x30", which ParseCount refuses, as it does the empty width of "x512".
void ParseSize(const std::string& text, ConvertOptions& options) {
    const std::size_t cross = text.find('x');
    const std::string why = "--size " + text + ": width and height must be 1 to " +
                            std::to_string(kMaxMapSide) + ", as WxH";
    if (cross == std::string::npos) {
        throw UsageError(why);
    }
    // ParseCount's message would quote only one half of the size, so it is replaced by one showing
    // the whole text.
    try {
        options.width = ParseCount("--size", text.substr(0, cross), 1, kMaxMapSide);
        options.height = ParseCount("--size", text.substr(cross + 1), 1, kMaxMapSide);
    } catch (const UsageError&) {
        throw UsageError(why);
    }
}

int ParseBits(const std::string& text) {
    if (text == "8" || text == "16" || text == "32") {
        // stoi cannot throw here, as only the three accepted spellings get this far; "08" is
        // refused.
        return std::stoi(text);
    }
    throw UsageError("--bits " + text + ": 8, 16 or 32");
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

// Both input options share one flag, so a second input is refused even when it repeats the first
// option. The direction is set together with the path and so always belongs to it.
void SetInput(ConvertOptions& options, bool& given, const std::string& path, Direction direction) {
    if (given) {
        throw UsageError("one input map at a time (--object-space or --tangent-space)");
    }
    if (path.empty()) {
        throw UsageError("the input map's name is empty");
    }
    given = true;
    options.input = path;
    options.direction = direction;
}

void CheckComplete(const ConvertOptions& options, bool input_given) {
    if (options.mesh_file.empty()) {
        throw UsageError("convert needs a mesh file");
    }
    if (!input_given) {
        throw UsageError("convert needs --object-space IN or --tangent-space IN");
    }
    // An explicitly empty name, as in -o "", counts as missing too.
    if (options.output.empty()) {
        throw UsageError("convert needs -o OUT");
    }
}

}  // namespace

ConvertOptions ParseConvertArguments(const std::vector<std::string>& arguments) {
    ConvertOptions options;
    bool input_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i on to the value, so the loop does not see it again as an argument. The value is
        // taken even if it starts with a dash: "-o --mesh" names the output "--mesh".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (argument == "-h" || argument == "--help") {
            // Parsing goes on after this, so a bad argument later in the list still throws.
            options.help = true;
        } else if (argument == "--object-space") {
            SetInput(options, input_given, value(), Direction::ObjectToTangent);
        } else if (argument == "--tangent-space") {
            SetInput(options, input_given, value(), Direction::TangentToObject);
        } else if (argument == "-o" || argument == "--output") {
            // Given again, this option replaces the earlier value, unlike the input map.
            options.output = value();
        } else if (argument == "--mesh") {
            options.mesh = value();
        } else if (argument == "--size") {
            ParseSize(value(), options);
        } else if (argument == "--bits") {
            options.bits = ParseBits(value());
        } else if (argument == "--green") {
            options.green = ParseGreen(value());
        } else if (argument == "--padding") {
            options.padding = ParseCount("--padding", value(), 0, kMaxMapSide);
        } else if (argument == "--module") {
            options.module = value();
        } else if (argument == "--normals") {
            options.normals = ParseNormals(value());
        } else if (argument == "--max-memory") {
            options.max_memory = ParseMemorySize(value());
        } else if (argument == "--verbose") {
            // A lone "-" is too short for this test and is taken as the mesh file's name.
            options.verbose = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown option '" + argument + "' for convert");
        } else if (options.mesh_file.empty() && !argument.empty()) {
            options.mesh_file = argument;
        } else {
            // Reached by a second mesh name and also by an empty argument.
            throw UsageError("convert takes one mesh file");
        }
    }
    // Help may be asked for alone, without the required names.
    if (!options.help) {
        CheckComplete(options, input_given);
    }
    return options;
}

}  // namespace tangent_host
