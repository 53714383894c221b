// tangent-host: runs the module's tangent-basis calculator on the meshes of a
// mesh file, as the host runs it, and prints a summary or writes the rows.
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/plugin_session.h"
#include "tools/tangent_host/common/arguments.h"
#include "tools/tangent_host/common/calculation.h"
#include "tools/tangent_host/common/console.h"
#include "tools/tangent_host/common/corner_rows.h"
#include "tools/tangent_host/common/exit_codes.h"
#include "tools/tangent_host/import/import_child.h"
#include "tools/tangent_host/import/import_process.h"
#include "tools/tangent_host/import/memory_limit.h"
#include "tools/tangent_host/import/mesh_import.h"
#include "tools/tangent_host/main/module_info.h"
#include "tools/tangent_host/common/module_path.h"
#include "tools/tangent_host/common/output_file.h"
#include "tools/tangent_host/common/zero_frames.h"
#include "tools/tangent_host/main/row_writers.h"
#include "tools/tangent_host/main/subcommand.h"
#include "tools/tangent_host/main/summary.h"

namespace tangent_host {
namespace {

// What the calculated meshes add up to. A mesh that succeeds puts its rows in rows and its
// statistics in summary.meshes; one that fails leaves just its label in summary.failed.
struct Outcome {
    std::vector<MeshRows> rows;
    RunSummary summary;
};

// Calculates one mesh and files the result in outcome. A failure is recorded, not thrown, so the
// caller's loop goes on to the next mesh. The mesh is taken by value and moved on, so the caller's
// copy is spent afterwards.
void CalculateMesh(QuarvelC_SDK_105::ITangentBasisCalculator& calculator, ImportedMesh mesh,
                   const std::string& file, Console& console, Outcome& outcome) {
    const CalculatedMesh calculated = Calculate(calculator, std::move(mesh), file, console);
    WarnIfEveryFrameIsZero(file, calculated, console);
    if (!calculated.errors.empty()) {
        outcome.summary.failed.push_back(calculated.label);
        return;
    }
    try {
        // Both steps that can throw OutputShapeError come before the rows are stored, so a mesh
        // that fails here has no entry in outcome.rows. StatsOf has to read the rows before they
        // are moved away on the next line.
        std::vector<CornerRow> rows = CornerRowsOf(calculated);
        outcome.summary.meshes.push_back(StatsOf(calculated, rows));
        outcome.rows.push_back({calculated.label, std::move(rows)});
    } catch (const OutputShapeError& error) {
        console.Error(outcome.summary.file + ": mesh '" + calculated.label + "': " + error.what());
        outcome.summary.failed.push_back(calculated.label);
    }
}

// The rows to -o's file, whole or not at all; "-" is standard output, which
// the caller checks once everything is printed.  Throws OutputError.
void WriteRows(const Options& options, const std::vector<MeshRows>& rows) {
    const auto write = [&](std::ostream& out) {
        if (options.format == RowFormat::Json) {
            WriteJson(out, rows);
        } else {
            WriteTsv(out, rows);
        }
    };
    if (*options.output == "-") {
        write(std::cout);
        return;
    }
    // Commit comes last: if opening or writing throws, it is not reached and the output is not put
    // in place.
    OutputFile file(*options.output);
    write(file.stream());
    file.Commit();
}

// max_memory is optional, so a limit of 0 given by the user is passed on as 0 and is not replaced
// by the default.
ImportSettings ImportSettingsOf(const Options& options) {
    return {options.normals, options.max_memory.value_or(DefaultMemoryLimit()), options.verbose};
}

// Loads the module, imports the file, calculates its meshes, then writes rows or a summary, and
// returns the exit code. The module comes first, so an unusable one is reported before the input
// is looked at.
int Run(const Options& options, const char* argv0) {
    // Taken before the module is loaded, so the summary's total covers loading and import as well
    // as calculation.
    const auto start = std::chrono::steady_clock::now();
    const std::string module_path = options.module ? *options.module : DefaultModulePath(argv0);
    std::unique_ptr<host::PluginSession> session;
    try {
        session = std::make_unique<host::PluginSession>(module_path);
    } catch (const std::exception& error) {
        PrintError(error.what());
        return kModuleUnusable;
    }
    // With --info alone the run ends here; with an input file as well, the information is printed
    // first and the run continues.
    if (options.info) {
        PrintModuleInfo(stdout, *session);
        if (options.input.empty()) {
            return FinishStandardOutput(kDone);
        }
    }

    ImportedFile file;
    try {
        file = ImportInOwnProcess(options.input, ImportSettingsOf(options));
    } catch (const std::bad_alloc&) {
        // the import's own limit is the child's; this is the tool's memory
        PrintError(options.input + ": not enough memory to hold its imported meshes");
        return kBadInput;
    } catch (const std::exception& error) {
        PrintError(options.input + ": " + error.what());
        return kBadInput;
    }

    Console console = Console::OnStderr();
    for (const std::string& warning : file.warnings) {
        console.Warning(options.input + ": " + warning);
    }
    Outcome outcome;
    // Set before the loop below, because CalculateMesh takes the file name for its shape errors
    // from here.
    outcome.summary.file = options.input;
    for (const RefusedMesh& refused : file.refused) {
        // The reason is a phrase that follows the mesh's name, as in "mesh 'tilted' has no
        // normals, not calculated", and the advice is added in brackets only where there is some.
        console.Error(options.input + ": mesh '" + refused.label + "' " + refused.reason +
                      ", not calculated" +
                      (refused.advice.empty() ? "" : " (" + refused.advice + ")"));
        outcome.summary.refused.push_back(refused.label);
    }
    // Meshes that were not refused are calculated even when others were, so their own warnings and
    // errors still reach the user.
    for (ImportedMesh& mesh : file.meshes) {
        CalculateMesh(session->calculator(), std::move(mesh), options.input, console, outcome);
    }

    // A refused mesh makes the run a refusal: no rows, and an existing -o
    // file stays as it was.
    if (options.output && outcome.summary.refused.empty()) {
        try {
            WriteRows(options, outcome.rows);
        } catch (const OutputError& error) {
            console.Error(*options.output + ": " + error.what());
            return kOutputFailed;
        }
    } else if (!options.output) {
        // Reached only without -o. A run with -o and a refused mesh takes neither branch and
        // prints no summary.
        outcome.summary.total_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        PrintSummary(stdout, outcome.summary);
    }
    // A refusal outranks a failed calculation: a file with one mesh of each kind ends with
    // kBadInput. A failure alone does not hold back the other meshes' rows; it shows in the exit
    // code.
    if (!outcome.summary.refused.empty()) {
        return FinishStandardOutput(kBadInput);
    }
    return FinishStandardOutput(outcome.summary.failed.empty() ? kDone : kCalculationFailed);
}

}  // namespace
}  // namespace tangent_host

int main(int argc, char** argv) {
    using namespace tangent_host;
    // Tested before the arguments are read in any other way, so a call meant for the import child
    // never reaches the subcommands or ParseArguments.
    if (IsImportChildCall(argc, argv)) {
        return RunImportChild(argc, argv);
    }
    // Only the first argument selects a subcommand, and it must match exactly; a mesh file named
    // convert can still be given as ./convert.
    if (argc > 1 && std::string(argv[1]) == "convert") {
        return RunSubcommand(kConvertProgram, argc, argv);
    }
    if (argc > 1 && std::string(argv[1]) == "bake") {
        return RunSubcommand(kBakeProgram, argc, argv);
    }
    Options options;
    try {
        options = ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        PrintError(std::string(error.what()) + " (tangent-host --help tells more)");
        return kBadInput;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return FinishStandardOutput(kDone);
    }
    // Catches what Run does not turn into an exit code itself, such as an exception thrown while a
    // mesh is being calculated.
    try {
        return Run(options, argc > 0 ? argv[0] : nullptr);
    } catch (const std::exception& error) {
        PrintError(error.what());
        return kCalculationFailed;
    }
}
