// Two or more builds of the module, timed against each other in one process:
// the conversions and Calculate on the lean quad grid, with the thread in the
// default floating-point mode, in flush-to-zero with denormals-are-zero and
// in rounding toward zero.  The builds take turns many times over, and each
// figure is the best turn, so that a busy machine's drift hits every build
// alike; on a shared machine this tells apart differences of a few percent
// that runs of whole benchmark programs, one after the other, cannot.
//
//   velbrook_module_ab OLD.so NEW.so [...]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_meshes.h"
#include "bench/lean_mesh.h"
#include "host/plugin_session.h"
#include "host/reporters.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using Clock = std::chrono::steady_clock;

void WriteMode(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word) : "memory"); }

struct Mode {
    const char* name;
    std::uint32_t word;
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

std::vector<ConversionInput> Inputs() {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    const auto vec3 = [&] { return sdk::Vec3{value(random), value(random), value(random)}; };
    std::vector<ConversionInput> inputs(1024);
    for (ConversionInput& input : inputs) {
        input = {{vec3(), vec3(), vec3()}, vec3()};
    }
    return inputs;
}

double Nanoseconds(Clock::time_point from, Clock::time_point to, double count) {
    return std::chrono::duration<double, std::nano>(to - from).count() / count;
}

struct Best {
    double to_object_ns = 1e300;
    double to_tangent_ns = 1e300;
    double small_us = 1e300;
    double large_ms = 1e300;
};

constexpr int kTurns = 60;
constexpr int kConversions = 20000;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velbrook_module_ab OLD_MODULE NEW_MODULE [...]\n");
        return 2;
    }
    std::vector<std::unique_ptr<host::PluginSession>> modules;
    for (int at = 1; at < argc; ++at) {
        modules.push_back(std::make_unique<host::PluginSession>(argv[at]));
    }
    const std::vector<ConversionInput> inputs = Inputs();
    bench_mesh::LeanMesh small(bench_mesh::MakeMesh(bench_mesh::Shape::QuadGrid, 1000));
    bench_mesh::LeanMesh large(bench_mesh::MakeMesh(bench_mesh::Shape::QuadGrid, 100000));
    host::RecordingErrorReporter errors;
    float sink = 0.0f;
    for (const Mode& mode : kModes) {
        std::vector<Best> best(modules.size());
        for (int turn = 0; turn < kTurns; ++turn) {
            for (std::size_t at = 0; at < modules.size(); ++at) {
                sdk::ITangentBasisCalculator& calculator = modules[at]->calculator();
                Best& figures = best[at];
                WriteMode(mode.word);
                const Clock::time_point start = Clock::now();
                for (int i = 0; i < kConversions; ++i) {
                    const ConversionInput& input = inputs[static_cast<std::size_t>(i) & 1023];
                    sink += calculator.TangentToObject(input.basis, input.v).x;
                }
                const Clock::time_point to_object = Clock::now();
                for (int i = 0; i < kConversions; ++i) {
                    const ConversionInput& input = inputs[static_cast<std::size_t>(i) & 1023];
                    sink += calculator.ObjectToTangent(input.basis, input.v).x;
                }
                const Clock::time_point to_tangent = Clock::now();
                calculator.Calculate(&small, nullptr, &errors, nullptr);
                const Clock::time_point small_done = Clock::now();
                if (turn % 4 == 0) {
                    calculator.Calculate(&large, nullptr, &errors, nullptr);
                }
                const Clock::time_point large_done = Clock::now();
                WriteMode(0x1F80);
                figures.to_object_ns =
                    std::min(figures.to_object_ns, Nanoseconds(start, to_object, kConversions));
                figures.to_tangent_ns =
                    std::min(figures.to_tangent_ns, Nanoseconds(to_object, to_tangent, kConversions));
                figures.small_us =
                    std::min(figures.small_us, Nanoseconds(to_tangent, small_done, 1e3));
                if (turn % 4 == 0) {
                    figures.large_ms =
                        std::min(figures.large_ms, Nanoseconds(small_done, large_done, 1e6));
                }
            }
        }
        for (std::size_t at = 0; at < modules.size(); ++at) {
            std::printf("%-12s module %zu: TangentToObject %6.2f ns  ObjectToTangent %6.2f ns  "
                        "Calculate 1000 corners %7.1f us  100000 corners %6.2f ms\n",
                        mode.name, at + 1, best[at].to_object_ns, best[at].to_tangent_ns,
                        best[at].small_us, best[at].large_ms);
        }
    }
    if (!errors.errors().empty()) {
        std::fprintf(stderr, "Calculate reported: %s\n", errors.errors().front().c_str());
        return 1;
    }
    return sink == 12345.0f ? 3 : 0;  // keeps the results alive
}
