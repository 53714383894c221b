/*
 * Runs the convert command from arguments to exit code. Convert loads the module, reads the input
 * map, imports the meshes, calculates their tangent frames, draws the covered texels, pads around
 * them, fills the rest and writes the map. A step that cannot go on prints its reason and throws
 * Stop, which RunConvert turns into the exit code. Warnings and progress go to standard error, the
 * summary to standard output.
 */
#include "tools/tangent_host/convert/command.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "host/plugin_session.h"
#include "tools/tangent_host/common/arguments.h"
#include "tools/tangent_host/common/calculation.h"
#include "tools/tangent_host/common/console.h"
#include "tools/tangent_host/convert/codes.h"
#include "tools/tangent_host/convert/image.h"
#include "tools/tangent_host/convert/padding.h"
#include "tools/tangent_host/convert/sample.h"
#include "tools/tangent_host/convert/texels.h"
#include "tools/tangent_host/convert/triangles.h"
#include "tools/tangent_host/common/corner_rows.h"
#include "tools/tangent_host/common/exit_codes.h"
#include "tools/tangent_host/import/import_process.h"
#include "tools/tangent_host/import/memory_limit.h"
#include "tools/tangent_host/import/mesh_import.h"
#include "tools/tangent_host/common/module_path.h"
#include "tools/tangent_host/common/output_file.h"
#include "tools/tangent_host/common/zero_frames.h"

namespace tangent_host {

namespace {

// A run cannot go on; the line has been printed.
struct Stop {
    int exit_code = kBadInput;
};

// Does not return: it prints the line and throws. The default code blames the input, so a failure
// of another sort must pass its own.
void Fail(const std::string& path, const std::string& problem, int exit_code = kBadInput) {
    PrintError(path + ": " + problem);
    throw Stop{exit_code};
}

// Whatever the session's constructor throws ends in kModuleUnusable, which keeps a bad module
// apart from bad input.
std::unique_ptr<host::PluginSession> LoadModule(const ConvertOptions& options, const char* argv0) {
    const std::string path = options.module ? *options.module : DefaultModulePath(argv0);
    try {
        return std::make_unique<host::PluginSession>(path);
    } catch (const std::exception& error) {
        PrintError(error.what());
        throw Stop{kModuleUnusable};
    }
}

MapImage ReadInput(const ConvertOptions& options) {
    try {
        // The output's format is checked before anything is read, so that an unsuitable name fails
        // at once and not after the whole conversion.
        CheckWritableFormat(options.output);
    } catch (const ImageError& error) {
        Fail(options.output, error.what());
    }
    try {
        return ReadMap(options.input, options.verbose);
    } catch (const ImageError& error) {
        Fail(options.input, error.what());
    }
    // Not reached, as Fail throws; it only gives the function a return value on every path.
    return {};
}

// Refused meshes are listed after the usable ones, so that the message shows every label the file
// holds.
std::string LabelList(const ImportedFile& file) {
    std::string list;
    for (const ImportedMesh& mesh : file.meshes) {
        list += (list.empty() ? "" : ", ") + mesh.label;
    }
    for (const RefusedMesh& mesh : file.refused) {
        list += (list.empty() ? "" : ", ") + mesh.label;
    }
    return list;
}

// The meshes the map is drawn from: the one named, or all; a refused one
// among them stops the run, as a map drawn without it would be wrong.
std::vector<ImportedMesh> ImportMeshes(const ConvertOptions& options, const char* argv0,
                                       Console& console) {
    ImportedFile file;
    try {
        // Where no memory limit is given the default one applies to the import. Running out of
        // memory is caught before the general case, because std::bad_alloc is itself a
        // std::exception.
        file = ImportInOwnProcess(
            options.mesh_file,
            {options.normals, options.max_memory.value_or(DefaultMemoryLimit()), options.verbose},
            ImportChildProgram(argv0));
    } catch (const std::bad_alloc&) {
        // the import's own limit is the child's; this is the tool's memory
        Fail(options.mesh_file, "not enough memory to hold its imported meshes");
    } catch (const std::exception& error) {
        Fail(options.mesh_file, error.what());
    }
    for (const RefusedMesh& refused : file.refused) {
        // With no mesh named, the first refusal stops the run; with one named, refusals of other
        // meshes are passed over.
        if (!options.mesh || *options.mesh == refused.label) {
            Fail(options.mesh_file, "mesh '" + refused.label + "' " + refused.reason +
                                        (refused.advice.empty() ? "" : " (" + refused.advice + ")"));
        }
    }
    std::vector<ImportedMesh> meshes;
    for (ImportedMesh& mesh : file.meshes) {
        if (!options.mesh || *options.mesh == mesh.label) {
            meshes.push_back(std::move(mesh));
        }
    }
    if (meshes.empty()) {
        // No mesh matched, so none has been moved out of the file and LabelList still finds all
        // the labels.
        Fail(options.mesh_file,
             "holds no mesh named '" + *options.mesh + "' (it holds: " + LabelList(file) + ")");
    }
    // These belong to the file as a whole and are shown whichever mesh was chosen, but only once
    // the choice has succeeded.
    for (const std::string& warning : file.warnings) {
        console.Warning(options.mesh_file + ": " + warning);
    }
    return meshes;
}

// Collects the triangles of all the meshes into one list, in file order. That order matters where
// faces overlap, as the last one drawn is kept. The width and height are the output's, not the
// input's.
MapTriangles TrianglesOf(std::vector<ImportedMesh> meshes,
                         QuarvelC_SDK_105::ITangentBasisCalculator& calculator, int width,
                         int height, const std::string& file, Console& console) {
    MapTriangles triangles;
    for (ImportedMesh& mesh : meshes) {
        // The mesh is moved into the calculation, and its result lives for one turn of the loop;
        // only the triangles stay.
        const CalculatedMesh calculated = Calculate(calculator, std::move(mesh), file, console);
        if (!calculated.errors.empty()) {
            throw Stop{kCalculationFailed};   // the error reporter's lines said why
        }
        WarnIfEveryFrameIsZero(file, calculated, console);
        try {
            AppendMapTriangles(calculated, width, height, triangles);
        } catch (const OutputShapeError& error) {
            // The mesh was calculated without an error, but its output does not have the shape the
            // triangles need; this counts as a failed calculation too.
            console.Error(file + ": mesh '" + calculated.label + "': " + error.what());
            throw Stop{kCalculationFailed};
        }
    }
    return triangles;
}

// Width and height fall back to the input's separately, so giving one leaves the other as it was.
// Channels always follow the input, and so does the sample format unless bits are given.
MapImage BlankOutput(const ConvertOptions& options, const MapImage& input) {
    MapImage output;
    output.width = options.width.value_or(input.width);
    output.height = options.height.value_or(input.height);
    output.channels = input.channels;
    output.kind = input.kind;
    output.half_floats = input.half_floats;
    if (options.bits) {
        // Any number of bits other than 8 or 16 means floats. Half floats are then switched off,
        // so a half-float input with 32 bits asked for gives full floats.
        output.kind = *options.bits == 8    ? SampleKind::Code8
                      : *options.bits == 16 ? SampleKind::Code16
                                            : SampleKind::Float;
        output.half_floats = false;
    }
    // The offset of the row after the last one is the total number of samples.
    output.samples.assign(output.Offset(0, output.height), 0.0f);
    return output;
}

// Beyond the padding: a tangent-space map holds the unperturbed normal; an
// object-space map holds (0, 0, 0), no direction, as no one normal fits
// every surface.
Vec3 Background(Direction direction) {
    return direction == Direction::ObjectToTangent ? Vec3{0, 0, 1} : Vec3{0, 0, 0};
}

// Needs the finished coverage and padding, as it writes the background only to texels that neither
// has touched. Alpha is written for every texel of a four-channel map, drawn ones included.
void FillBackgroundAndAlpha(const Coverage& coverage, const std::vector<bool>& padded,
                            const ConvertOptions& options, const MapImage& input,
                            MapImage& output) {
    const Vec3 background = Background(options.direction);
    for (int y = 0; y < output.height; ++y) {
        for (int x = 0; x < output.width; ++x) {
            // Coverage and padding hold one entry per texel, row by row, while Offset counts
            // samples. In a map 4 wide, x = 1 and y = 2 give texel 9.
            const std::size_t texel = static_cast<std::size_t>(y) * static_cast<std::size_t>(output.width) +
                                      static_cast<std::size_t>(x);
            float* samples = &output.samples[output.Offset(x, y)];
            if (coverage[texel] == 0 && !padded[texel]) {
                // The zeros the map starts with will not do here, as an integer code of 0 means
                // -1. In 8 bits the tangent-space background is stored as 128, 128, 255 and the
                // object-space one as 128, 128, 128.
                EncodeNormal(background, output.kind, samples);
            }
            if (output.channels == 4) {
                // The input may have another size, so the output's size goes along with the
                // position. The value is encoded anew because the sample kind may differ as well.
                samples[3] = EncodeAlpha(AlphaAt(input, x, y, output.width, output.height),
                                         output.kind);
            }
        }
    }
}

// "1 face has" or "N faces have".
std::string FacesHave(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " face has" : " faces have");
}

// None of these conditions stops the run. Wrapped and unmapped faces were counted while the
// triangles were built, overlaps while they were drawn.
void WarnAboutLayout(const MapTriangles& triangles, const DrawnTexels& drawn,
                     const ConvertOptions& options, Console& console) {
    if (triangles.wrapped_faces > 0) {
        console.Warning(options.mesh_file + ": " + FacesHave(triangles.wrapped_faces) +
                        " texture coordinates outside [0, 1], wrapped around");
    }
    if (triangles.unmapped_faces > 0) {
        console.Warning(options.mesh_file + ": " + FacesHave(triangles.unmapped_faces) +
                        " texture coordinates that are not finite, not drawn");
    }
    if (drawn.drawn_twice > 0) {
        console.Warning(options.mesh_file + ": faces overlap in texture space: " +
                        std::to_string(drawn.drawn_twice) +
                        " texels drawn more than once, the last face in file order kept");
    }
}

std::string BitsText(const MapImage& image) {
    switch (image.kind) {
        case SampleKind::Code8:
            return "8 bits";
        case SampleKind::Code16:
            return "16 bits";
        case SampleKind::Float:
            break;
    }
    return image.half_floats ? "half floats" : "floats";
}

void PrintSummary(const ConvertOptions& options, const MapImage& output, const DrawnTexels& drawn,
                  std::uint64_t padded) {
    const char* space =
        options.direction == Direction::ObjectToTangent ? "tangent-space" : "object-space";
    // A failed write is not noticed here; FinishStandardOutput finds it at the end.
    std::printf("%s: %dx%d %s map, %s; %llu texels covered, %llu padded\n",
                options.output.c_str(), output.width, output.height, space,
                BitsText(output).c_str(), static_cast<unsigned long long>(drawn.covered),
                static_cast<unsigned long long>(padded));
}

void ShowProgress(Console& console, unsigned percent) {
    // plain output takes a line a tenth of the way (the console's rule)
    console.Progress("Converting texels", static_cast<std::uint8_t>(percent));
}

int Convert(const ConvertOptions& options, const char* argv0) {
    // The session has to outlive the drawing, since the calculator used below is a reference into
    // it.
    const std::unique_ptr<host::PluginSession> session = LoadModule(options, argv0);
    const MapImage input = ReadInput(options);
    Console console = Console::OnStderr();
    std::vector<ImportedMesh> meshes = ImportMeshes(options, argv0, console);
    // Comes before the triangles, which are laid out for the output's size.
    MapImage output = BlankOutput(options, input);

    const MapTriangles triangles = TrianglesOf(std::move(meshes), session->calculator(),
                                               output.width, output.height,
                                               options.mesh_file, console);
    // The job only points at the calculator and the two images, so these must stay in place until
    // the drawing is done. The texels are written straight into output.
    const ConversionJob job{&session->calculator(), &input, &output, options.direction,
                            options.green};
    // RunBands reports from a thread of its own and joins it before returning, so the console is
    // free for the warnings afterwards.
    const DrawnTexels drawn = ConvertCoveredTexels(
        job, triangles, [&](unsigned percent) { ShowProgress(console, percent); });
    // An empty text takes the progress line off a terminal and prints nothing in plain output.
    console.Progress("", 0);
    WarnAboutLayout(triangles, drawn, options, console);

    std::vector<bool> padded;
    // Padding copies from drawn texels, so it runs after the drawing; it runs before the
    // background, which must leave the padded texels alone.
    const std::uint64_t padded_count = PadIslands(drawn.coverage, options.padding, output, padded);
    FillBackgroundAndAlpha(drawn.coverage, padded, options, input, output);
    MapImage written;
    try {
        // The summary takes its size and depth from the image returned here rather than from
        // output.
        written = WriteMap(options.output, output);
    } catch (const ImageError& error) {
        Fail(options.output, error.what(), kOutputFailed);
    }
    PrintSummary(options, written, drawn, padded_count);
    // If standard output failed, the exit code is kOutputFailed even though the map itself has
    // been written.
    return FinishStandardOutput(kDone);
}

}  // namespace

int RunConvert(const ConvertOptions& options, const char* argv0) {
    try {
        // Stop is no std::exception, so it has to be caught here; other exceptions pass on to the
        // caller.
        return Convert(options, argv0);
    } catch (const Stop& stop) {
        return stop.exit_code;
    }
}

int RunConvertCommand(const std::vector<std::string>& arguments, const char* argv0) {
    ConvertOptions options;
    try {
        options = ParseConvertArguments(arguments);
    } catch (const UsageError& error) {
        PrintError(std::string(error.what()) + " (tangent-host convert --help tells more)");
        return kBadInput;
    }
    if (options.help) {
        std::fputs(kConvertUsage, stdout);
        return FinishStandardOutput(kDone);
    }
    try {
        // Only failures that no step has reported arrive below as exceptions. Memory running out
        // is told apart first and counts as a failed output, the rest as a failed calculation.
        return RunConvert(options, argv0);
    } catch (const std::bad_alloc&) {
        PrintError(options.output + ": not enough memory for the map");
        return kOutputFailed;
    } catch (const std::exception& error) {
        PrintError(error.what());
        return kCalculationFailed;
    }
}

}  // namespace tangent_host
