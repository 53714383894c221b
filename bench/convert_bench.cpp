// `tangent-host convert` on the bundled sphere, run as a user runs it: one
// process per conversion, from reading the object-space PNG and importing the
// mesh to writing the tangent-space PNG.  The time is wall-clock time (the
// work happens in the child process, on every core it may use).
//
// Counters: texels of the map, and texels per second (texels/s).  Benchmark
// names end in the map's side.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/tangent_host/convert/image.h"

extern char** environ;

namespace {

std::filesystem::path WorkFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("tangent-host-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Runs the tool with its output thrown away; true when it exits with 0.
bool RunTool(std::vector<std::string> words) {
    words.insert(words.begin(), TANGENT_HOST_PATH);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The sphere's object-space map of the given side: its interpolated normals,
// made by the tool from a flat tangent-space map.
std::string ObjectSpaceMap(int side) {
    const std::string flat = (WorkFolder() / "flat.png").string();
    std::string object = (WorkFolder() / ("object-" + std::to_string(side) + ".png")).string();
    if (std::filesystem::exists(object)) {
        return object;
    }
    tangent_host::MapImage image;
    image.width = image.height = 16;
    image.channels = 3;
    image.kind = tangent_host::SampleKind::Code8;
    for (int i = 0; i < image.width * image.height; ++i) {
        image.samples.insert(image.samples.end(), {128.0f, 128.0f, 255.0f});
    }
    tangent_host::WriteMap(flat, image);
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    if (!RunTool({"convert", SPHERE_PATH, "--tangent-space", flat, "--size", size, "-o", object})) {
        return {};
    }
    return object;
}

void BM_ConvertSphere(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string input = ObjectSpaceMap(side);
    if (input.empty()) {
        state.SkipWithError("the object-space map could not be made");
        return;
    }
    const std::string output = (WorkFolder() / "tangent.png").string();
    for (auto _ : state) {
        if (!RunTool({"convert", SPHERE_PATH, "--object-space", input, "-o", output})) {
            state.SkipWithError("the conversion failed");
            return;
        }
    }
    const double texels = static_cast<double>(side) * side;
    state.counters["texels"] = texels;
    state.counters["texels/s"] =
        benchmark::Counter(texels, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ConvertSphere)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder(), ignored);
    return 0;
}
