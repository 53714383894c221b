// Calculate as the host calls it, through the loaded module on a lean
// in-memory mesh, beside the floor: the same mesh read once per record with
// the results appended, measured in the same run.  Also the face pass and
// the two welding passes on their own, the all-pairs one up to 10,000
// corners.
//
// Counters: corners, corners per second (corners/s), and for Calculate the
// peak memory one call takes beyond what was in use before it, per corner
// (peak_bytes/corner).  Benchmark names end in the corner count asked for.
#include <benchmark/benchmark.h>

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

void BM_Calculate(benchmark::State& state, Shape shape, std::uint32_t asked) {
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, asked));
    const std::size_t corners = bench_mesh::CornerCountOf(mesh.data());
    // the mesh's output lists have their room already, so what the measured
    // call allocates is the module's
    if (!CalculateOnce(mesh, state)) {
        return;
    }
    const std::size_t before = bench_memory::CurrentBytes();
    bench_memory::ResetPeak();
    if (!CalculateOnce(mesh, state)) {
        return;
    }
    const std::size_t peak = bench_memory::PeakBytes() - before;

    for (auto _ : state) {
        CalculateOnce(mesh, state);
    }
    CountCorners(state, corners);
    state.counters["peak_bytes/corner"] =
        static_cast<double>(peak) / static_cast<double>(corners);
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
                                              30000, 100000, 300000, 1000000};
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
