// What the host's floating-point mode costs a call: the two conversions, as
// a baking host calls them once per texel, and Calculate, each through the
// loaded module with the host's thread in the default mode and in two
// foreign ones (flush-to-zero with denormals-are-zero, as renderers set it,
// and rounding toward zero).  The mode is set once around the timed loop.
//
// Names: Conversion/<operation>/<mode> and CalculateInMode/<mesh>/<corners>/<mode>.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_meshes.h"
#include "bench/lean_mesh.h"
#include "host/reporters.h"
#include "test_support/module_under_test.h"

namespace {

namespace sdk = QuarvelC_SDK_105;

std::uint32_t ReadMode() {
    std::uint32_t word = 0;
    asm volatile("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}

void WriteMode(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word) : "memory"); }

struct Mode {
    const char* name;
    std::uint32_t word = 0;
};

constexpr Mode kModes[] = {
    {"default", 0x1F80},
    {"ftz-daz", 0x1F80 | 0x8040},
    {"toward-zero", 0x1F80 | 0x6000},
};

struct ConversionInput {
    sdk::TangentBasis basis;
    sdk::Vec3 v;
};

// Frames and vectors near unit length, as a baked map's texels give them.
const std::vector<ConversionInput>& Inputs() {
    static const std::vector<ConversionInput> inputs = [] {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        const auto vec3 = [&] { return sdk::Vec3{value(random), value(random), value(random)}; };
        std::vector<ConversionInput> list(1024);
        for (ConversionInput& input : list) {
            input = {{vec3(), vec3(), vec3()}, vec3()};
        }
        return list;
    }();
    return inputs;
}

template <bool kToTangent>
void BM_Conversion(benchmark::State& state, Mode mode) {
    sdk::ITangentBasisCalculator& calculator = testing_module::Calculator();
    const std::vector<ConversionInput>& inputs = Inputs();
    std::size_t at = 0;
    state.SetLabel(mode.name);
    const std::uint32_t before = ReadMode();
    WriteMode(mode.word);
    for (auto _ : state) {
        const ConversionInput& input = inputs[at];
        at = (at + 1) & 1023;
        sdk::Vec3 result = kToTangent ? calculator.ObjectToTangent(input.basis, input.v)
                                      : calculator.TangentToObject(input.basis, input.v);
        benchmark::DoNotOptimize(result);
    }
    WriteMode(before);
}

void BM_CalculateInMode(benchmark::State& state, bench_mesh::Shape shape, std::uint32_t corners,
                        Mode mode) {
    bench_mesh::LeanMesh mesh(bench_mesh::MakeMesh(shape, corners));
    host::RecordingErrorReporter errors;
    sdk::ITangentBasisCalculator& calculator = testing_module::Calculator();
    calculator.Calculate(&mesh, nullptr, &errors, nullptr);  // the output lists get their room
    const std::uint32_t before = ReadMode();
    WriteMode(mode.word);
    for (auto _ : state) {
        calculator.Calculate(&mesh, nullptr, &errors, nullptr);
    }
    WriteMode(before);
    if (!errors.errors().empty()) {
        state.SkipWithError(errors.errors().front().c_str());
    }
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const Mode& mode : kModes) {
        const std::string suffix = std::string("/") + mode.name;
        benchmark::RegisterBenchmark(("Conversion/ObjectToTangent" + suffix).c_str(),
                                     [=](benchmark::State& state) { BM_Conversion<true>(state, mode); });
        benchmark::RegisterBenchmark(("Conversion/TangentToObject" + suffix).c_str(),
                                     [=](benchmark::State& state) { BM_Conversion<false>(state, mode); });
        for (const std::uint32_t corners : {1000u, 10000u}) {
            const bench_mesh::Shape shape = bench_mesh::Shape::QuadGrid;
            benchmark::RegisterBenchmark(
                ("CalculateInMode/" + bench_mesh::NameOf(shape) + "/" + std::to_string(corners) + suffix)
                    .c_str(),
                [=](benchmark::State& state) { BM_CalculateInMode(state, shape, corners, mode); })
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace
