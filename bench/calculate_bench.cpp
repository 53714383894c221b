// Calculate as the host calls it, through the loaded module on the in-memory
// mesh, beside the floor: the same mesh read once per record with the
// results appended, measured in the same run.  Also the two welding passes
// on their own, the all-pairs one up to 30,000 corners.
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
#include "host/memory_mesh.h"
#include "host/reporters.h"
#include "tangents/face_frame_store.h"
#include "tangents/face_pass.h"
#include "tangents/weld_corners.h"
#include "tangents/weld_corners_indexed.h"
#include "tests/module_under_test.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using bench_mesh::Shape;

void CountCorners(benchmark::State& state, std::size_t corners) {
    state.counters["corners"] = static_cast<double>(corners);
    state.counters["corners/s"] = benchmark::Counter(static_cast<double>(corners),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

bool CalculateOnce(host::MemoryMesh& mesh, benchmark::State& state) {
    host::RecordingErrorReporter errors;
    testing_module::Calculator().Calculate(&mesh, nullptr, &errors, nullptr);
    if (!errors.errors().empty()) {
        state.SkipWithError(errors.errors().front().c_str());
        return false;
    }
    return true;
}

void BM_Calculate(benchmark::State& state, Shape shape, std::uint32_t asked) {
    host::MemoryMesh mesh(bench_mesh::MakeMesh(shape, asked));
    const std::size_t corners = bench_mesh::CornerCountOf(mesh.data());
    // the first call grows the mesh's output lists; later calls refill them
    // within their room, so what the measured call allocates is the module's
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

// Every query once per record and one tangent, one binormal and one index
// record appended per corner: what any pass that writes this output must do.
__attribute__((noinline)) void RunFloor(sdk::IMesh& mesh) {
    mesh.ClearFaceTangentIndices();
    mesh.ClearFaceBinormalIndices();
    mesh.ClearTangents();
    mesh.ClearBinormals();
    const std::uint32_t faces = mesh.GetNumFaces();
    for (std::uint32_t face = 0; face < faces; ++face) {
        const sdk::FaceIndices positions = *mesh.GetFacePositionIndices(face);
        const sdk::FaceIndices texcoords = *mesh.GetFaceTexCoordIndices(face);
        const sdk::FaceIndices normals = *mesh.GetFaceNormalIndices(face);
        const std::uint32_t corners = 3 + (positions.entries[0] & 1u);
        for (std::uint32_t corner = 0; corner < corners; ++corner) {
            const sdk::Vec3 position = *mesh.GetPosition(positions.entries[corner] >> 1);
            const sdk::TexCoord texcoord = *mesh.GetTexCoord(texcoords.entries[corner] >> 1);
            const sdk::Vec3 normal = *mesh.GetNormal(normals.entries[corner] >> 1);
            const sdk::Vec3 tangent{position.x, texcoord.u, texcoord.v};
            mesh.AddTangent(&tangent);
            mesh.AddBinormal(&normal);
            mesh.AddFaceTangentIndices(&positions);
        }
    }
}

void BM_Floor(benchmark::State& state, Shape shape, std::uint32_t asked) {
    host::MemoryMesh mesh(bench_mesh::MakeMesh(shape, asked));
    RunFloor(mesh);
    for (auto _ : state) {
        RunFloor(mesh);
    }
    CountCorners(state, bench_mesh::CornerCountOf(mesh.data()));
}

// One welding pass on its own, on frames computed once beforehand.
template <void (*Weld)(sdk::IMesh&, std::uint32_t, const velbrook::FaceFrameStore&)>
void BM_Weld(benchmark::State& state, Shape shape, std::uint32_t asked) {
    host::MemoryMesh mesh(bench_mesh::MakeMesh(shape, asked));
    const std::uint32_t faces = mesh.GetNumFaces();
    velbrook::FaceFrameStore store;
    velbrook::BuildFaceFrames(mesh, faces, store);
    for (auto _ : state) {
        mesh.output() = {};
        Weld(mesh, faces, store);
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
    const std::vector<std::uint32_t> sizes = {1000, 3000, 10000, 30000, 100000, 300000, 1000000};
    for (const Shape shape :
         {Shape::QuadGrid, Shape::TriangleSphere, Shape::QuadSphere, Shape::TriangleSoup}) {
        for (const std::uint32_t corners : sizes) {
            Register("Floor", shape, corners, BM_Floor);
            Register("Calculate", shape, corners, BM_Calculate);
        }
    }
    // meshes that would defeat a grid over positions alone, and the one
    // case that stays quadratic by nature: every corner matching every other
    for (const std::uint32_t corners : {1000, 10000, 100000, 300000}) {
        Register("Floor", Shape::CoincidentGrid, corners, BM_Floor);
        Register("Calculate", Shape::CoincidentGrid, corners, BM_Calculate);
    }
    for (const std::uint32_t corners : {1000, 3000, 10000}) {
        Register("Calculate", Shape::CrowdedCluster, corners, BM_Calculate);
    }
    for (const std::uint32_t corners : {1000, 3000, 10000, 30000}) {
        Register("WeldAllPairs", Shape::QuadGrid, corners, BM_Weld<velbrook::WeldCorners>);
        Register("WeldIndexed", Shape::QuadGrid, corners, BM_Weld<velbrook::WeldCornersIndexed>);
    }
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
