// Calculate as the host calls it, through the loaded module on a lean
// in-memory mesh, beside the floor: the same mesh read once per record with
// the results appended, measured in the same run.  Also the face pass and
// the two welding passes on their own, the all-pairs one up to 10,000
// corners.
//
// Counters: corners, corners per second (corners/s), and for Calculate the
// peak memory one call takes beyond what was in use before it, per corner
// (peak_bytes/corner), the minor page faults of one repeated call
// (faults/call, from getrusage) and of the first call the process makes
// (first_faults), and the first call's time (first_ms) and the part of it
// the kernel spent for the process (first_system_ms): a host calls
// Calculate once per mesh, so in a process that runs one Calculate
// benchmark alone (scripts/bench.sh --fresh does) the first call is the
// cost a user pays.  Benchmark names end in the corner count asked for.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_meshes.h"
#include "bench/counting_allocator.h"
#include "bench/floor_pass.h"
#include "bench/lean_mesh.h"
#include "host/memory_mesh.h"
#include "host/reporters.h"
#include "tangents/face_frame_store.h"
#include "tangents/face_pass.h"
#include "tangents/weld_corners.h"
#include "tangents/weld_corners_indexed.h"
#include "test_support/module_under_test.h"
#include "test_support/separate_passes.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using bench_mesh::Shape;

void CountCorners(benchmark::State& state, std::size_t corners) {
    state.counters["corners"] = static_cast<double>(corners);
    state.counters["corners/s"] = benchmark::Counter(static_cast<double>(corners),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

bool CalculateOnce(sdk::IMesh& mesh, benchmark::State& state) {
    host::RecordingErrorReporter errors;
    testing_module::Calculator().Calculate(&mesh, nullptr, &errors, nullptr);
    if (!errors.errors().empty()) {
        state.SkipWithError(errors.errors().front().c_str());
        return false;
    }
    return true;
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double SystemMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_stime.tv_usec) * 1e-3;
}

// The first Calculate call of the process, made by the first Calculate
// benchmark to run; Google Benchmark may run a benchmark's function more
// than once, and each run reports it.
struct FirstCall {
    bool made = false;
    Shape shape{};
    std::uint32_t asked = 0;
    double milliseconds = 0.0;
    long faults = 0;
    double system_milliseconds = 0.0;
};
FirstCall g_first_call;

void BM_Calculate(benchmark::State& state, Shape shape, std::uint32_t asked) {
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, asked));
    const std::size_t corners = bench_mesh::CornerCountOf(mesh.data());
    // the mesh's output lists have their room already, and the floor has
    // written them once, as a host's lists would have been: what the
    // measured calls allocate and touch is the module's
    bench_mesh::RunFloor(mesh);
    const bool first_in_process = !g_first_call.made;
    const long faults_before_first = MinorFaults();
    const double system_before_first = SystemMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    if (!CalculateOnce(mesh, state)) {
        return;
    }
    if (first_in_process) {
        const std::chrono::duration<double, std::milli> first_time =
            std::chrono::steady_clock::now() - start;
        g_first_call = {true, shape, asked, first_time.count(),
                        MinorFaults() - faults_before_first,
                        SystemMilliseconds() - system_before_first};
    }
    const std::size_t before = bench_memory::CurrentBytes();
    bench_memory::ResetPeak();
    const long faults_before = MinorFaults();
    if (!CalculateOnce(mesh, state)) {
        return;
    }
    const long faults = MinorFaults() - faults_before;
    const std::size_t peak = bench_memory::PeakBytes() - before;

    for (auto _ : state) {
        CalculateOnce(mesh, state);
    }
    CountCorners(state, corners);
    state.counters["peak_bytes/corner"] =
        static_cast<double>(peak) / static_cast<double>(corners);
    state.counters["faults/call"] = static_cast<double>(faults);
    // only where no other call came before them in the process
    if (g_first_call.shape == shape && g_first_call.asked == asked) {
        state.counters["first_ms"] = g_first_call.milliseconds;
        state.counters["first_faults"] = static_cast<double>(g_first_call.faults);
        state.counters["first_system_ms"] = g_first_call.system_milliseconds;
    }
}

void BM_Floor(benchmark::State& state, Shape shape, std::uint32_t asked) {
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, asked));
    bench_mesh::RunFloor(mesh);
    for (auto _ : state) {
        bench_mesh::RunFloor(mesh);
    }
    CountCorners(state, bench_mesh::CornerCountOf(mesh.data()));
}

void ClearOutput(sdk::IMesh& mesh) {
    mesh.ClearFaceTangentIndices();
    mesh.ClearFaceBinormalIndices();
    mesh.ClearTangents();
    mesh.ClearBinormals();
}

// The face pass on its own, keeping the reads as Calculate does.
void BM_FacePass(benchmark::State& state, Shape shape, std::uint32_t asked) {
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, asked));
    const std::uint32_t faces = mesh.GetNumFaces();
    std::size_t corners = 0;
    for (auto _ : state) {
        velbrook::FaceFrameStore store;
        velbrook::CornerReads reads;
        velbrook::BuildFaceFrames(mesh, faces, store, reads);
        corners = store.CornerCount();
    }
    CountCorners(state, corners);
}

// One welding pass on its own, on frames and reads computed once
// beforehand.
void BM_WeldAllPairs(benchmark::State& state, Shape shape, std::uint32_t asked) {
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, asked));
    const std::uint32_t faces = mesh.GetNumFaces();
    velbrook::FaceFrameStore store;
    test_support::BuildFaceFrames(mesh, faces, store);
    for (auto _ : state) {
        ClearOutput(mesh);
        velbrook::WeldCorners(mesh, faces, store);
    }
    CountCorners(state, store.CornerCount());
}

void BM_WeldIndexed(benchmark::State& state, Shape shape, std::uint32_t asked) {
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, asked));
    const std::uint32_t faces = mesh.GetNumFaces();
    velbrook::FaceFrameStore store;
    velbrook::CornerReads reads;
    velbrook::BuildFaceFrames(mesh, faces, store, reads);
    for (auto _ : state) {
        ClearOutput(mesh);
        // the pass releases the reads it is given, as Calculate's does
        state.PauseTiming();
        velbrook::CornerReads given = reads;
        state.ResumeTiming();
        velbrook::WeldCornersIndexed(mesh, faces, store,
                                     static_cast<velbrook::CornerReads&&>(given));
    }
    CountCorners(state, store.CornerCount());
}

void Register(const std::string& name, Shape shape, std::uint32_t corners,
              void (*function)(benchmark::State&, Shape, std::uint32_t)) {
    benchmark::RegisterBenchmark(
        (name + "/" + bench_mesh::NameOf(shape) + "/" + std::to_string(corners)).c_str(),
        [=](benchmark::State& state) { function(state, shape, corners); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void RegisterAll() {
    const std::vector<std::uint32_t> sizes = {500,   1000,   3000,   5000,   10000,
                                              30000, 100000, 300000, 1000000, 3000000};
    for (const Shape shape :
         {Shape::QuadGrid, Shape::TriangleSphere, Shape::QuadSphere, Shape::TriangleSoup}) {
        for (const std::uint32_t corners : sizes) {
            Register("Floor", shape, corners, BM_Floor);
            Register("Calculate", shape, corners, BM_Calculate);
        }
    }
    // the smallest meshes, around the all-pairs limit
    for (const std::uint32_t corners : {4, 16, 36, 64, 144}) {
        Register("Floor", Shape::QuadGrid, corners, BM_Floor);
        Register("Calculate", Shape::QuadGrid, corners, BM_Calculate);
    }
    // meshes that would defeat a grid over positions alone, and the one
    // case that stays quadratic by nature: every corner matching every other
    for (const std::uint32_t corners : {1000, 10000, 100000, 300000, 1000000}) {
        Register("Floor", Shape::CoincidentGrid, corners, BM_Floor);
        Register("Calculate", Shape::CoincidentGrid, corners, BM_Calculate);
    }
    for (const std::uint32_t corners : {1000, 3000, 10000}) {
        Register("Floor", Shape::CrowdedCluster, corners, BM_Floor);
        Register("Calculate", Shape::CrowdedCluster, corners, BM_Calculate);
    }
    for (const std::uint32_t corners : {4, 16, 36, 64, 144, 256, 576, 1024, 3136, 10000}) {
        Register("WeldAllPairs", Shape::QuadGrid, corners, BM_WeldAllPairs);
    }
    for (const std::uint32_t corners :
         {4, 16, 36, 64, 144, 256, 576, 1024, 3136, 10000, 30276, 100000, 300304, 1000000}) {
        Register("WeldIndexed", Shape::QuadGrid, corners, BM_WeldIndexed);
        Register("FacePass", Shape::QuadGrid, corners, BM_FacePass);
    }
    // the face pass on triangles, in mesh order and shuffled
    for (const Shape shape : {Shape::TriangleSphere, Shape::TriangleSoup}) {
        for (const std::uint32_t corners : {30000, 300000, 1000000}) {
            Register("FacePass", shape, corners, BM_FacePass);
        }
    }
    // the indexed pass on meshes with seams and poles (the sphere), whose
    // corners share no index (the soup), and that crowd one cell
    for (const Shape shape : {Shape::QuadSphere, Shape::TriangleSoup}) {
        for (const std::uint32_t corners : {30000, 300000, 1000000}) {
            Register("WeldIndexed", shape, corners, BM_WeldIndexed);
        }
    }
    Register("WeldIndexed", Shape::CrowdedCluster, 10000, BM_WeldIndexed);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
