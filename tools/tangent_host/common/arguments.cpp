/*
 * Turns the argument list into an Options value, throwing UsageError with a ready message for what
 * it cannot accept. ParseArguments walks the list once, left to right, passing option values to
 * the small parsers and file names to SetInput. Rules that span several options are checked only
 * after that walk, so the order of options on the command line does not affect them. No file is
 * opened here; names are only stored.
 */
#include "tools/tangent_host/common/arguments.h"

#include <cctype>
#include <cstdint>

namespace tangent_host {

// The extern declaration in the header gives this const array external linkage; without it the
// array would be private to this source file.
const char kUsage[] =
    "usage: tangent-host [options] FILE\n"
    "       tangent-host --info [--module PATH]\n"
    "       tangent-host convert MESH (--object-space | --tangent-space) IN -o OUT\n"
    "                    (tangent-host convert --help tells more)\n"
    "       tangent-host bake LOW HIGH -o OUT [options]\n"
    "                    (tangent-host bake --help tells more)\n"
    "\n"
    "Imports the meshes of FILE (OBJ, glTF 2, FBX, PLY and whatever else Assimp\n"
    "reads), runs each through the module's tangent-basis calculator and prints a\n"
    "summary, or writes one row per face corner with -o.\n"
    "\n"
    "options:\n"
    "  --module PATH      the module to load (default: the one beside this tool)\n"
    "  -o, --output FILE  write one row per face corner to FILE ('-': stdout)\n"
    "  --format FORMAT    tsv (default) or json, for the rows of -o\n"
    TANGENT_HOST_IMPORT_OPTIONS_USAGE
    "  --info             print the module's identity and its two GLSL texts\n"
    "  -h, --help         print this text\n"
    "\n"
    "exit codes: 0 done; 1 the calculator reported an error; 2 bad command line,\n"
    "unreadable input or a mesh refused; 3 the module cannot be used; 4 the\n"
    "output cannot be written; 5 tangent-host-convert, which `convert` runs,\n"
    "cannot be started (it belongs beside tangent-host)\n"
    "\n"
    "Every file written (-o) is whole or absent: written to a temporary file\n"
    "beside it and renamed over it only once complete, so a refusal, a failure\n"
    "or an interruption leaves an existing file as it was.\n";

namespace {

RowFormat ParseFormat(const std::string& text) {
    if (text == "tsv") {
        return RowFormat::Tsv;
    }
    if (text == "json") {
        return RowFormat::Json;
    }
    throw UsageError("unknown format '" + text + "' (tsv or json)");
}

// An empty options.input stands for "none given yet", so an empty name has to be refused: once
// stored, it would let a second name pass the first check.
void SetInput(Options& options, const std::string& input) {
    if (!options.input.empty()) {
        throw UsageError("one input file at a time");
    }
    if (input.empty()) {
        throw UsageError("the input file name is empty");
    }
    options.input = input;
}

}  // namespace

NormalMaking ParseNormals(const std::string& text) {
    if (text == "keep") {
        return NormalMaking::Keep;
    }
    if (text == "smooth") {
        return NormalMaking::Smooth;
    }
    if (text == "flat") {
        return NormalMaking::Flat;
    }
    throw UsageError("unknown --normals '" + text + "' (keep, smooth or flat)");
}

// Counts the leading digits, reads at most one unit character after them, then builds the number
// and scales it. "4G" has one digit and a shift of 30, giving 4294967296; "1.5G" is refused
// because more than one character follows the first digit, and "-1" because it starts with no
// digit.
std::uint64_t ParseMemorySize(const std::string& text) {
    const auto bad = [&](const std::string& why) {
        return UsageError("--max-memory '" + text + "' " + why +
                          " (a whole number of bytes, or with K, M, G or T after it)");
    };
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0) {
        throw bad("is not a size");
    }
    unsigned shift = 0;
    if (digits + 1 == text.size()) {
        const std::string suffixes = "KMGT";
        // The position in the list gives the shift: K at 0 means 10 bits, T at 3 means 40. The
        // cast to unsigned char matters because toupper is undefined for negative values other
        // than EOF.
        const std::size_t at = suffixes.find(static_cast<char>(std::toupper(
            static_cast<unsigned char>(text[digits]))));
        if (at == std::string::npos) {
            throw bad("has an unknown unit");
        }
        shift = 10 * static_cast<unsigned>(at + 1);
    } else if (digits != text.size()) {
        throw bad("is not a size");
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a next digit of 5 just reaches UINT64_MAX, while 6 is
        // refused.
        if (value > (UINT64_MAX - digit) / 10) {
            throw bad("is too large");
        }
        value = value * 10 + digit;
    }
    // Keeps the shift from dropping high bits: for G the largest number accepted is 17179869183.
    // The shift is at most 40, so it stays below the width of the type.
    if (value > (UINT64_MAX >> shift)) {
        throw bad("is too large");
    }
    return value << shift;
}

Options ParseArguments(const std::vector<std::string>& arguments) {
    Options options;
    bool positional_only = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i on to the value, so the loop's own increment then steps past it. The next
        // argument is taken as it stands, even with a leading dash: "-o --info" names an output
        // called "--info".
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(argument + " needs a value");
            }
            return arguments[++i];
        };
        if (positional_only) {
            SetInput(options, argument);
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "--info") {
            options.info = true;
        } else if (argument == "--module") {
            options.module = value();
        } else if (argument == "-o" || argument == "--output") {
            options.output = value();
        } else if (argument == "--format") {
            options.format = ParseFormat(value());
            options.format_given = true;
        } else if (argument == "--normals") {
            options.normals = ParseNormals(value());
        } else if (argument == "--max-memory") {
            options.max_memory = ParseMemorySize(value());
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--") {
            // From here on each argument is an input name, which lets a file name begin with a
            // dash.
            positional_only = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw UsageError("unknown option '" + argument + "'");
        } else {
            // A lone "-" also arrives here, because the unknown-option test asks for more than one
            // character.
            SetInput(options, argument);
        }
    }
    // Help skips the checks below, so it needs no input file; an unknown option or bad value has
    // already thrown in the loop, even when it follows --help.
    if (options.help) {
        return options;
    }
    if (options.input.empty() && !options.info) {
        throw UsageError("no input file");
    }
    // Needs format_given because the default is Tsv too, so the format alone cannot tell an
    // explicit "--format tsv" from none.
    if (options.format_given && !options.output) {
        throw UsageError("--format is for the rows of -o");
    }
    if (options.output && options.output->empty()) {
        throw UsageError("-o needs a file name");
    }
    return options;
}

}  // namespace tangent_host
