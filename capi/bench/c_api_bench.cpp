// velbrook_calculate against Calculate through the loaded module's table on
// the same 300,000-corner meshes: the table call on the benchmarks' lean
// host mesh, the C call on the same records as plain arrays (its checks, the
// presentation as a mesh and the copy into the caller's arrays included).
// Counters: corners and corners per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_meshes.h"
#include "bench/lean_mesh.h"
#include "host/reporters.h"
#include "test_support/module_under_test.h"
#include "velbrook/velbrook.h"

namespace {

using bench_mesh::Shape;

constexpr std::uint32_t kCorners = 300000;

// The rate flag multiplies the corners of one iteration by the iteration count and divides by the
// time: 300,000 corners over 10 iterations in 0.5 s report 6,000,000 corners/s.
void CountCorners(benchmark::State& state, std::size_t corners) {
    state.counters["corners"] = static_cast<double>(corners);
    state.counters["corners/s"] = benchmark::Counter(static_cast<double>(corners),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TableCalculate(benchmark::State& state, Shape shape) {
    // Built before the loop, so the time of making the mesh is not measured; the iterations then
    // all calculate on this one mesh.
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, kCorners));
    for (auto _ : state) {
        // A fresh reporter per iteration; a reported error ends the run below, so no time is given
        // for work that failed.
        host::RecordingErrorReporter errors;
        testing_module::Calculator().Calculate(&mesh, nullptr, &errors, nullptr);
        if (!errors.errors().empty()) {
            state.SkipWithError(errors.errors().front().c_str());
            return;
        }
    }
    CountCorners(state, bench_mesh::CornerCountOf(mesh.data()));
}

// The face records' indices as the per-corner arrays and counts a C caller
// keeps.
struct PlainArrays {
    std::vector<velbrook_uint32> counts;
    std::vector<velbrook_uint32> positions;
    std::vector<velbrook_uint32> texcoords;
    std::vector<velbrook_uint32> normals;
};

// The caller passes the count, since a triangle uses three entries of a record and a quad four.
// Each entry is an index shifted left by one, so entry 10 gives index 5.
void AppendCorners(const QuarvelC_SDK_105::FaceIndices& record, std::uint32_t count,
                   std::vector<velbrook_uint32>& to) {
    for (std::uint32_t corner = 0; corner < count; ++corner) {
        to.push_back(record.entries[corner] >> 1);
    }
}

PlainArrays ArraysOf(const host::MeshData& data) {
    PlainArrays arrays;
    for (std::size_t face = 0; face < data.face_position_indices.size(); ++face) {
        // The low bit of the first entry marks a quad: 11 means index 5 and four corners, 10 means
        // index 5 and three. The position record decides for all three attributes.
        const std::uint32_t count = (data.face_position_indices[face].entries[0] & 1u) != 0 ? 4 : 3;
        arrays.counts.push_back(count);
        AppendCorners(data.face_position_indices[face], count, arrays.positions);
        AppendCorners(data.face_texcoord_indices[face], count, arrays.texcoords);
        AppendCorners(data.face_normal_indices[face], count, arrays.normals);
    }
    return arrays;
}

void BM_CApiCalculate(benchmark::State& state, Shape shape) {
    const host::MeshData data = bench_mesh::MakeMesh(shape, kCorners);
    const PlainArrays arrays = ArraysOf(data);
    velbrook_mesh mesh{};
    // The mesh borrows pointers into data and arrays, so both must outlive the loop. Stride 0
    // stands for packed elements, and taking the address of element 0 needs each attribute to be
    // non-empty.
    mesh.positions = {&data.positions[0].x, data.positions.size(), 0};
    mesh.texcoords = {&data.texcoords[0].u, data.texcoords.size(), 0};
    mesh.normals = {&data.normals[0].x, data.normals.size(), 0};
    mesh.face_count = arrays.counts.size();
    mesh.corner_counts = arrays.counts.data();
    mesh.position_indices = arrays.positions.data();
    mesh.texcoord_indices = arrays.texcoords.data();
    mesh.normal_indices = arrays.normals.data();
    const std::size_t corners = arrays.positions.size();
    std::vector<float> tangents(corners * 3);
    std::vector<float> binormals(corners * 3);
    // The null is the optional welded_indices array, so writing those indices is not part of the
    // time.
    const velbrook_output output{tangents.data(), binormals.data(), nullptr, corners};
    char message[256];
    for (auto _ : state) {
        if (velbrook_calculate(&mesh, &output, nullptr, nullptr, message, sizeof message) !=
            VELBROOK_OK) {
            state.SkipWithError(message);
            return;
        }
        benchmark::DoNotOptimize(tangents.data());
    }
    CountCorners(state, corners);
}

void RegisterAll() {
    for (const Shape shape : {Shape::QuadGrid, Shape::TriangleSphere}) {
        // The size in the name is written out, not taken from kCorners, so the two must be changed
        // together.
        const std::string suffix = "/" + bench_mesh::NameOf(shape) + "/300000";
        benchmark::RegisterBenchmark(("TableCalculate" + suffix).c_str(), BM_TableCalculate, shape)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CApiCalculate" + suffix).c_str(), BM_CApiCalculate, shape)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Registration has to come before RunSpecifiedBenchmarks, which runs what is registered by
    // then and passes the filter read by Initialize.
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
