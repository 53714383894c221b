/*
 * Runs one imported mesh through the calculator and collects its data, output, error texts and
 * duration in one result. The mesh data is moved into a MemoryMesh for the call and moved back out
 * afterwards together with the output. Errors go both to the console as they occur and into the
 * result.
 */
#include "tools/tangent_host/common/calculation.h"

#include <chrono>

#include "host/reporters.h"
#include "host/text.h"

namespace tangent_host {

CalculatedMesh Calculate(QuarvelC_SDK_105::ITangentBasisCalculator& calculator,
                         ImportedMesh mesh, const std::string& file, Console& console) {
    CalculatedMesh result;
    result.label = mesh.label;
    result.counts = mesh.counts;
    result.made_normals = mesh.made_normals;

    host::RecordingProgressReporter progress;
    progress.set_hook([&](const host::ProgressReport& report) {
        console.Progress(host::ToUtf8(report.text), report.percent);
    });
    host::RecordingErrorReporter errors;
    // The hooks capture locals by reference, so they are usable only while this function runs; the
    // reporters holding them are locals as well.
    errors.set_hook([&](const std::string& text) {
        console.Error(file + ": mesh '" + result.label + "': " + text);
    });

    host::MemoryMesh memory_mesh(std::move(mesh.data));
    const auto start = std::chrono::steady_clock::now();
    try {
        calculator.Calculate(&memory_mesh, nullptr, &errors, &progress);
    } catch (...) {
        // only the error reporter may throw through Calculate, and ours does not
        console.Error(file + ": mesh '" + result.label + "': an exception left Calculate");
        result.errors.emplace_back("an exception left Calculate");
    }
    const auto stop = std::chrono::steady_clock::now();
    result.seconds = std::chrono::duration<double>(stop - start).count();

    // Inserted at the front so that the reporter's texts come before the one added by the catch
    // block.
    result.errors.insert(result.errors.begin(), errors.errors().begin(), errors.errors().end());
    result.data = std::move(memory_mesh.data());
    result.output = std::move(memory_mesh.output());
    return result;
}

}  // namespace tangent_host
