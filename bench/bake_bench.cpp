// tangent-host bake's own work in this process, against its floor: a
// displaced sphere band of about 1M triangles baked onto a band of 2,000
// quads, in tangent space with 2 x 2 rays a texel, beside Embree alone
// tracing the very same rays (collected beforehand) on as many threads.
//
// BM_Bake times the bake from the built scene to the finished map in memory
// (rasterising, the rays and their normals, the conversion, padding);
// not the imports, the scene's build (its time is the counter scene_s) or
// writing the file.  BM_EmbreeFloor times the rays alone.  Counters: rays,
// and rays per second (rays/s).  Benchmark names end in the map's side and
// the threads (0: every core this process may use).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "host/memory_mesh.h"
#include "host/plugin_session.h"
#include "tools/tangent_host/bake/bake_texels.h"
#include "tools/tangent_host/bake/finish_map.h"
#include "tools/tangent_host/bake/high_surface.h"
#include "tools/tangent_host/bake/low_surface.h"
#include "tools/tangent_host/bake/ray_scene.h"
#include "tools/tangent_host/common/calculation.h"
#include "tools/tangent_host/convert/worker_count.h"

namespace {

using tangent_host::Vec3;

constexpr double kPi = std::numbers::pi;

double Radius(double theta, double phi, double bump) {
    return 1.0 + bump * std::sin(23 * theta) * std::sin(31 * phi);
}

Vec3 Point(double theta, double phi, double bump) {
    const double r = Radius(theta, phi, bump);
    return {static_cast<float>(r * std::sin(theta) * std::cos(phi)),
            static_cast<float>(r * std::cos(theta)),
            static_cast<float>(-r * std::sin(theta) * std::sin(phi))};
}

// The surface's normal from the cross product of its two partial
// derivatives, taken by central differences.
Vec3 Normal(double theta, double phi, double bump) {
    const double h = 1e-4;
    const Vec3 a = Point(theta + h, phi, bump);
    const Vec3 b = Point(theta - h, phi, bump);
    const Vec3 c = Point(theta, phi + h, bump);
    const Vec3 d = Point(theta, phi - h, bump);
    const double t[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
    const double p[3] = {c.x - d.x, c.y - d.y, c.z - d.z};
    const double n[3] = {p[1] * t[2] - p[2] * t[1], p[2] * t[0] - p[0] * t[2], p[0] * t[1] - p[1] * t[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length),
            static_cast<float>(n[2] / length)};
}

// A band of the sphere (theta from 0.1 pi to 0.9 pi) of segments x rings
// quads facing outwards, u along phi and v up the band.
tangent_host::ImportedMesh Band(int segments, int rings, double bump) {
    tangent_host::ImportedMesh mesh;
    mesh.label = "band";
    host::MeshData& data = mesh.data;
    data.name = u"band";
    for (int j = 0; j <= rings; ++j) {
        for (int i = 0; i <= segments; ++i) {
            const double theta = kPi * (0.1 + 0.8 * j / rings);
            const double phi = 2 * kPi * i / segments;
            data.positions.push_back(Point(theta, phi, bump));
            data.normals.push_back(Normal(theta, phi, bump));
            data.texcoords.push_back({static_cast<float>(i) / static_cast<float>(segments),
                                      1.0f - static_cast<float>(j) / static_cast<float>(rings)});
        }
    }
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            const auto a = static_cast<std::uint32_t>(j * (segments + 1) + i);
            const auto w = static_cast<std::uint32_t>(segments + 1);
            const host::FaceIndices face = host::MakeFaceIndices({a, a + w, a + w + 1, a + 1});
            data.face_position_indices.push_back(face);
            data.face_normal_indices.push_back(face);
            data.face_texcoord_indices.push_back(face);
        }
    }
    return mesh;
}

// Everything both benchmarks share, made once.
struct Setup {
    std::unique_ptr<host::PluginSession> session;
    tangent_host::HighSurface high;
    std::unique_ptr<tangent_host::RayScene> scene;
    double scene_seconds = 0.0;
    int side = 0;
    tangent_host::LowSurface low;
    std::vector<tangent_host::Ray> rays;
};

tangent_host::BakeJob JobOf(Setup& setup);

Setup& SetupFor(int side) {
    static Setup setup;
    if (!setup.session) {
        setup.session = std::make_unique<host::PluginSession>(VELBROOK_MODULE_PATH);
        setup.high = tangent_host::HighSurfaceOf({Band(1000, 500, 0.01)});
        const auto start = std::chrono::steady_clock::now();
        setup.scene = std::make_unique<tangent_host::RayScene>(setup.high, tangent_host::WorkerCount());
        setup.scene_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (setup.side != side) {
        tangent_host::Console quiet(stderr, false);
        const tangent_host::CalculatedMesh low =
            tangent_host::Calculate(setup.session->calculator(), Band(50, 40, 0.0), "low", quiet);
        setup.low = {};
        tangent_host::AppendLowMesh(low, nullptr, side, side, setup.low);
        setup.side = side;
        setup.rays = tangent_host::BakeRays(JobOf(setup));
    }
    return setup;
}

tangent_host::BakeJob JobOf(Setup& setup) {
    return {&setup.low, setup.scene.get(), setup.side, setup.side, 2, 0.05,
            &setup.session->calculator(), tangent_host::BakeSpace::Tangent, tangent_host::Green::Up,
            tangent_host::SampleKind::Code8};
}

// Binds this thread, and the threads it starts, to its first `threads`
// cores (0: all it may use) for the scope.
class Cores {
public:
    explicit Cores(int threads) {
        sched_getaffinity(0, sizeof(saved_), &saved_);
        if (threads == 0) {
            return;
        }
        cpu_set_t some;
        CPU_ZERO(&some);
        int left = threads;
        for (int cpu = 0; cpu < CPU_SETSIZE && left > 0; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &some);
                --left;
            }
        }
        sched_setaffinity(0, sizeof(some), &some);
    }
    ~Cores() { sched_setaffinity(0, sizeof(saved_), &saved_); }
    Cores(const Cores&) = delete;
    Cores& operator=(const Cores&) = delete;

private:
    cpu_set_t saved_{};
};

void BM_Bake(benchmark::State& state) {
    Setup& setup = SetupFor(static_cast<int>(state.range(0)));
    const Cores cores(static_cast<int>(state.range(1)));
    const tangent_host::BakeJob job = JobOf(setup);
    std::uint64_t rays = 0;
    double finish_seconds = 0.0;
    for (auto _ : state) {
        tangent_host::BakedTexels baked = tangent_host::BakeCoveredTexels(job, {});
        rays = baked.rays;
        const auto start = std::chrono::steady_clock::now();
        const tangent_host::FinishedMap map =
            tangent_host::FinishMap(std::move(baked.image), baked.drawn.coverage,
                                    tangent_host::BakeSpace::Tangent, 16);
        benchmark::DoNotOptimize(map.image.samples.data());
        finish_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // of which the padding and background took
    state.counters["finish_s"] = finish_seconds / static_cast<double>(state.iterations());
    state.counters["rays"] = static_cast<double>(rays);
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(rays), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["scene_s"] = setup.scene_seconds;
    state.counters["threads"] = tangent_host::WorkerCount();
}

void BM_EmbreeFloor(benchmark::State& state) {
    Setup& setup = SetupFor(static_cast<int>(state.range(0)));
    const Cores cores(static_cast<int>(state.range(1)));
    const std::vector<tangent_host::Ray>& rays = setup.rays;
    constexpr std::size_t kChunk = 4096;
    for (auto _ : state) {
        std::atomic<std::size_t> next{0};
        std::atomic<std::uint64_t> hits{0};
        const auto work = [&] {
            std::uint64_t mine = 0;
            for (std::size_t first = next.fetch_add(kChunk); first < rays.size();
                 first = next.fetch_add(kChunk)) {
                const std::size_t last = std::min(rays.size(), first + kChunk);
                for (std::size_t i = first; i < last; ++i) {
                    tangent_host::RayHit hit{};
                    mine += setup.scene->Trace(rays[i], hit) ? 1 : 0;
                }
            }
            hits += mine;
        };
        std::vector<std::thread> threads;
        for (unsigned i = 1; i < tangent_host::WorkerCount(); ++i) {
            threads.emplace_back(work);
        }
        work();
        for (std::thread& thread : threads) {
            thread.join();
        }
        benchmark::DoNotOptimize(hits.load());
    }
    state.counters["rays"] = static_cast<double>(rays.size());
    state.counters["rays/s"] = benchmark::Counter(static_cast<double>(rays.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    state.counters["threads"] = tangent_host::WorkerCount();
}

void Arguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"side", "threads"});
    for (const int threads : {1, 2, 4, 0}) {
        benchmark->Args({2048, threads});
    }
    benchmark->Args({256, 0});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_EmbreeFloor)->Apply(Arguments);
BENCHMARK(BM_Bake)->Apply(Arguments);

}  // namespace

BENCHMARK_MAIN();
