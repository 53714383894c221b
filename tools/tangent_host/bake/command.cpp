/*
 * Carries out the bake command, from its arguments to an exit code. Bake checks the output format
 * and loads the module, imports LOW, the cage if there is one and HIGH, builds LOW's surface with
 * the module's calculator and a ray scene from HIGH, then bakes, finishes and writes the map. A
 * step that cannot go on throws Stop once its message is out, and RunBakeCommand turns that into
 * the exit code; it prints other exceptions itself. Warnings go to standard error, the summary to
 * standard output.
 */
#include "tools/tangent_host/bake/command.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "host/plugin_session.h"
#include "tools/tangent_host/bake/bake_texels.h"
#include "tools/tangent_host/bake/finish_map.h"
#include "tools/tangent_host/bake/high_surface.h"
#include "tools/tangent_host/bake/low_surface.h"
#include "tools/tangent_host/bake/options.h"
#include "tools/tangent_host/bake/ray_scene.h"
#include "tools/tangent_host/common/arguments.h"
#include "tools/tangent_host/common/calculation.h"
#include "tools/tangent_host/common/console.h"
#include "tools/tangent_host/common/corner_rows.h"
#include "tools/tangent_host/common/exit_codes.h"
#include "tools/tangent_host/common/module_path.h"
#include "tools/tangent_host/common/output_file.h"
#include "tools/tangent_host/common/zero_frames.h"
#include "tools/tangent_host/convert/image.h"
#include "tools/tangent_host/convert/worker_count.h"
#include "tools/tangent_host/import/import_process.h"
#include "tools/tangent_host/import/memory_limit.h"

namespace tangent_host {

namespace {

// A run cannot go on; the line has been printed.
struct Stop {
    // Becomes the command's exit code. The struct has no std::exception base, so handlers for
    // std::exception let a Stop pass up to RunBakeCommand.
    int exit_code = kBadInput;
};

// The noreturn mark lets functions such as Import end in a call to this without returning a value
// on that path.
[[noreturn]] void Fail(const std::string& path, const std::string& problem,
                       int exit_code = kBadInput) {
    PrintError(path + ": " + problem);
    throw Stop{exit_code};
}

// The loader's message is printed as it is, with no path put in front, and the exit code is
// kModuleUnusable where Fail would default to kBadInput.
std::unique_ptr<host::PluginSession> LoadModule(const BakeOptions& options, const char* argv0) {
    const std::string path = options.module ? *options.module : DefaultModulePath(argv0);
    try {
        return std::make_unique<host::PluginSession>(path);
    } catch (const std::exception& error) {
        PrintError(error.what());
        throw Stop{kModuleUnusable};
    }
}

// Usable meshes come first, then the refused ones, as in "body, head", so that an error about an
// unknown name can show every label the file has.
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

// What a file's meshes must hold: LOW texture coordinates and normals, HIGH
// normals, the cage positions alone.
enum class Role { Low, High, Cage };

ImportedFile Import(const std::string& path, const BakeOptions& options, Role role,
                    const char* argv0) {
    ImportSettings settings;
    settings.normals = options.normals;
    settings.memory_limit = options.max_memory.value_or(DefaultMemoryLimit());
    settings.show_library_output = options.verbose;
    settings.texcoords_needed = role == Role::Low;
    settings.normals_needed = role != Role::Cage;
    try {
        // The handler for std::bad_alloc has to stand before the one for its base std::exception,
        // which would otherwise take it and print the library's bare text.
        return ImportInOwnProcess(path, settings, ImportChildProgram(argv0));
    } catch (const std::bad_alloc&) {
        // the import's own limit is the child's; this is the tool's memory
        Fail(path, "not enough memory to hold its imported meshes");
    } catch (const std::exception& error) {
        Fail(path, error.what());
    }
}

std::string RefusalText(const RefusedMesh& refused) {
    return "mesh '" + refused.label + "' " + refused.reason +
           (refused.advice.empty() ? "" : " (" + refused.advice + ")");
}

// The meshes of a file named by --mesh, or all; a refused one among them
// stops the run, as a map made without it would be wrong.
std::vector<ImportedMesh> PickMeshes(const std::string& path, ImportedFile file,
                                     const std::optional<std::string>& name, Console& console) {
    // Refusals are looked at before any mesh is picked. With --mesh body a refused "head" does not
    // matter, but without a name any refused mesh ends the run.
    for (const RefusedMesh& refused : file.refused) {
        if (!name || *name == refused.label) {
            Fail(path, RefusalText(refused));
        }
    }
    std::vector<ImportedMesh> meshes;
    for (ImportedMesh& mesh : file.meshes) {
        if (!name || *name == mesh.label) {
            // Every mesh with the label is taken, so two meshes that share the name both go into
            // the result, in file order.
            meshes.push_back(std::move(mesh));
        }
    }
    if (meshes.empty()) {
        Fail(path, "holds no mesh named '" + *name + "' (it holds: " + LabelList(file) + ")");
    }
    // The file's warnings are not filtered by name: with --mesh they may speak of meshes that were
    // not picked.
    for (const std::string& warning : file.warnings) {
        std::string line = path;
        line += ": ";
        line += warning;
        console.Warning(line);
    }
    return meshes;
}

// The cage's meshes: the one of --mesh's name where it has one, else all.
std::vector<ImportedMesh> CageMeshes(const BakeOptions& options, const std::vector<ImportedMesh>& low,
                                     Console& console, const char* argv0) {
    ImportedFile file = Import(*options.cage, options, Role::Cage, argv0);
    std::optional<std::string> name = options.mesh;
    if (name) {
        // With --mesh body, a cage file that has a usable "body" gives just that mesh. One that
        // holds only "body_cage" gives all its meshes, and the check against LOW below decides
        // whether they fit.
        bool found = false;
        for (const ImportedMesh& mesh : file.meshes) {
            found = found || mesh.label == *name;
        }
        name = found ? name : std::nullopt;
    }
    std::vector<ImportedMesh> cage = PickMeshes(*options.cage, std::move(file), name, console);
    // LowSurfaceOf later pairs cage[i] with low[i] by index alone, so a mismatch has to end the
    // run here.
    try {
        CheckCageMatches(low, cage);
    } catch (const CageMismatch& error) {
        Fail(*options.cage, std::string("does not match LOW: ") + error.what());
    }
    return cage;
}

// A distance is needed even with a cage: where the cage's point lies on LOW itself, the bake falls
// back to a ray along the normal, which starts this far above the surface. By default it is a
// fixed share of the bounding diagonal of the picked LOW meshes, so it grows with the model.
double RayDistance(const BakeOptions& options, const std::vector<ImportedMesh>& low) {
    if (options.distance) {
        return *options.distance;
    }
    const double distance = kDefaultDistanceShare * BoundingDiagonal(low);
    // Written as a negated comparison so that NaN is refused along with zero.
    if (!(distance > 0.0)) {
        Fail(options.low, "has no extent to take a ray distance from; give --distance");
    }
    return distance;
}

// Calculates the meshes one at a time and appends each to the same surface, in the order they were
// picked. The first mesh that fails ends the run, so a surface that is returned holds all of them.
LowSurface LowSurfaceOf(std::vector<ImportedMesh> low, const std::vector<ImportedMesh>& cage,
                        QuarvelC_SDK_105::ITangentBasisCalculator& calculator,
                        const BakeOptions& options, Console& console) {
    LowSurface surface;
    for (std::size_t i = 0; i < low.size(); ++i) {
        const CalculatedMesh calculated = Calculate(calculator, std::move(low[i]), options.low, console);
        if (!calculated.errors.empty()) {
            throw Stop{kCalculationFailed};   // the error reporter's lines said why
        }
        WarnIfEveryFrameIsZero(options.low, calculated, console);
        try {
            // An empty cage vector means that no cage was given, and the null pointer says so;
            // otherwise the same index names the matching mesh in both vectors.
            AppendLowMesh(calculated, cage.empty() ? nullptr : &cage[i], options.width,
                          options.height, surface);
        } catch (const OutputShapeError& error) {
            console.Error(options.low + ": mesh '" + calculated.label + "': " + error.what());
            throw Stop{kCalculationFailed};
        }
    }
    return surface;
}

// No name is passed to PickMeshes, as --mesh does not apply to HIGH: all its meshes take part, and
// any refused one ends the run.
HighSurface HighSurfaceFrom(const BakeOptions& options, Console& console, const char* argv0) {
    std::vector<ImportedMesh> meshes =
        PickMeshes(options.high, Import(options.high, options, Role::High, argv0), std::nullopt, console);
    try {
        return HighSurfaceOf(meshes);
    } catch (const InputError& error) {
        Fail(options.high, error.what());
    }
}

// "1 face has" or "N faces have".
std::string FacesHave(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " face has" : " faces have");
}

// The two face counts are known once LOW's surface is built, but the overlap count comes from
// drawing it, so this has to run after the bake.
void WarnAboutLayout(const LowSurface& low, const DrawnTexels& drawn, const BakeOptions& options,
                     Console& console) {
    if (low.map.wrapped_faces > 0) {
        console.Warning(options.low + ": " + FacesHave(low.map.wrapped_faces) +
                        " texture coordinates outside [0, 1], wrapped around");
    }
    if (low.map.unmapped_faces > 0) {
        console.Warning(options.low + ": " + FacesHave(low.map.unmapped_faces) +
                        " texture coordinates that are not finite, not drawn");
    }
    // Counts texels and not draws: a texel covered by three faces adds one here, as its coverage
    // stops at 2.
    if (drawn.drawn_twice > 0) {
        console.Warning(options.low + ": faces overlap in texture space: " +
                        std::to_string(drawn.drawn_twice) +
                        " texels drawn more than once, the last face in file order kept");
    }
}

void WarnAboutMisses(const BakedTexels& baked, const BakeOptions& options, Console& console) {
    // Past this return the division below cannot be by zero, since only covered texels are counted
    // as missed. With 50 missed of 400 covered the share reads "12.5 %".
    if (baked.missed_texels == 0) {
        return;
    }
    char share[32];
    std::snprintf(share, sizeof share, "%.1f %%",
                  100.0 * static_cast<double>(baked.missed_texels) /
                      static_cast<double>(baked.drawn.covered));
    console.Warning(options.high + ": the rays of " + std::to_string(baked.missed_texels) +
                    " of " + std::to_string(baked.drawn.covered) + " texels (" + share +
                    ") missed it; they hold LOW's own normal (a larger --distance, or a --cage " +
                    "around both meshes, reaches further)");
}

// Any depth other than 8 or 16 bakes in floats; whether the file then holds half floats is read
// from the written image in PrintSummary.
SampleKind KindOf(int bits) {
    return bits == 8 ? SampleKind::Code8 : bits == 16 ? SampleKind::Code16 : SampleKind::Float;
}

void ShowProgress(Console& console, unsigned percent) {
    // plain lines only at the start: a line every tenth of a second would
    // bury the warnings
    if (console.live() || percent == 0) {
        console.Progress("Baking texels", static_cast<std::uint8_t>(percent));
    }
}

// Size and sample format are taken from the image WriteMap returned, so the line tells what was
// written and not what was asked for.
void PrintSummary(const BakeOptions& options, const MapImage& written, const BakedTexels& baked,
                  std::uint64_t padded) {
    const char* space = options.space == BakeSpace::Tangent ? "tangent-space" : "object-space";
    const char* bits = written.kind == SampleKind::Code8    ? "8 bits"
                       : written.kind == SampleKind::Code16 ? "16 bits"
                       : written.half_floats                ? "half floats"
                                                            : "floats";
    // The casts make the 64-bit counts match %llu on platforms where std::uint64_t is unsigned
    // long.
    std::printf("%s: %dx%d %s map, %s; %llu texels covered, %llu padded, %llu missed; "
                "%llu rays\n",
                options.output.c_str(), written.width, written.height, space, bits,
                static_cast<unsigned long long>(baked.drawn.covered),
                static_cast<unsigned long long>(padded),
                static_cast<unsigned long long>(baked.missed_texels),
                static_cast<unsigned long long>(baked.rays));
}

int Bake(const BakeOptions& options, const char* argv0) {
    try {
        // Checked before anything is loaded or imported, so that an output format that cannot be
        // written is reported at once and not after a long bake.
        CheckWritableFormat(options.output);
    } catch (const ImageError& error) {
        Fail(options.output, error.what());
    }
    const std::unique_ptr<host::PluginSession> session = LoadModule(options, argv0);
    Console console = Console::OnStderr();
    std::vector<ImportedMesh> low =
        PickMeshes(options.low, Import(options.low, options, Role::Low, argv0), options.mesh, console);
    const std::vector<ImportedMesh> cage =
        options.cage ? CageMeshes(options, low, console, argv0) : std::vector<ImportedMesh>{};
    // Has to come before LOW's meshes are moved into LowSurfaceOf below, since it measures their
    // positions.
    const double distance = RayDistance(options, low);
    const HighSurface high = HighSurfaceFrom(options, console, argv0);

    const LowSurface surface =
        LowSurfaceOf(std::move(low), cage, session->calculator(), options, console);
    std::unique_ptr<RayScene> scene;
    try {
        scene = std::make_unique<RayScene>(high, WorkerCount());
    } catch (const RayError& error) {
        Fail(options.high, error.what(), kCalculationFailed);
    }
    // The job holds bare pointers to the surface, the scene and the session's calculator; all
    // three are owned by locals of this function and so outlive the bake.
    const BakeJob job{&surface,        scene.get(),   options.width,
                      options.height,  options.samples, distance,
                      &session->calculator(), options.space, options.green,
                      KindOf(options.bits)};
    BakedTexels baked =
        BakeCoveredTexels(job, [&](unsigned percent) { ShowProgress(console, percent); });
    console.Progress("", 0);
    WarnAboutLayout(surface, baked.drawn, options, console);
    WarnAboutMisses(baked, options, console);

    // Takes the image out of baked; the coverage and the counts stay behind, and the summary still
    // reads the counts.
    const FinishedMap map = FinishMap(std::move(baked.image), baked.drawn.coverage, options.space, options.padding);
    MapImage written;
    try {
        // A failure here gives kOutputFailed, while an output format refused at the start counts
        // as bad input.
        written = WriteMap(options.output, map.image);
    } catch (const ImageError& error) {
        Fail(options.output, error.what(), kOutputFailed);
    }
    PrintSummary(options, written, baked, map.padded);
    return FinishStandardOutput(kDone);
}

}  // namespace

// Usage errors and --help are settled before Bake runs, so neither needs the module or a mesh
// file.
int RunBakeCommand(const std::vector<std::string>& arguments, const char* argv0) {
    BakeOptions options;
    try {
        options = ParseBakeArguments(arguments);
    } catch (const UsageError& error) {
        PrintError(std::string(error.what()) + " (tangent-host bake --help tells more)");
        return kBadInput;
    }
    if (options.help) {
        std::fputs(kBakeUsage, stdout);
        return FinishStandardOutput(kDone);
    }
    // A Stop has had its message already and only gives its exit code. Running out of memory is
    // reported against the output path with kOutputFailed, and any other standard exception ends
    // as kCalculationFailed.
    try {
        return Bake(options, argv0);
    } catch (const Stop& stop) {
        return stop.exit_code;
    } catch (const std::bad_alloc&) {
        PrintError(options.output + ": not enough memory for the bake");
        return kOutputFailed;
    } catch (const std::exception& error) {
        PrintError(error.what());
        return kCalculationFailed;
    }
}

}  // namespace tangent_host
