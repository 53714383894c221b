#include "tools/tangent_host/bake/bake_texels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

#include "tools/tangent_host/convert/raster.h"
#include "tools/tangent_host/convert/worker_count.h"

namespace tangent_host {

namespace {

using Weights = std::array<double, 3>;

int Modulo(int value, int side) {
    const int rest = value % side;
    return rest < 0 ? rest + side : rest;
}

struct Point {
    double x;
    double y;
    double z;
};

Point Mix(const CornerPositions& corners, const Weights& w) {
    return {(w[0] * corners[0].x + w[1] * corners[1].x) + w[2] * corners[2].x,
            (w[0] * corners[0].y + w[1] * corners[1].y) + w[2] * corners[2].y,
            (w[0] * corners[0].z + w[1] * corners[1].z) + w[2] * corners[2].z};
}

double Length(const Point& p) { return std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z); }

// Of unit length; (0, 0, 0) when it has no direction.
Point Unit(const Point& p) {
    const double length = Length(p);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {0.0, 0.0, 0.0};
    }
    return {p.x / length, p.y / length, p.z / length};
}

Point LowNormal(const MapTriangle& triangle, const Weights& w) {
    const CornerPositions normals = {triangle.frames[0].normal, triangle.frames[1].normal,
                                     triangle.frames[2].normal};
    return Unit(Mix(normals, w));
}

// The corners' weights at a point of the triangle's texel space.  A point
// outside the triangle (a sub-sample of a texel on its edge) is moved onto
// it, so that every ray starts on the face that covers the texel.
Weights WeightsAt(const RasterTriangle& raster, double x, double y) {
    const TexelPoint* p = raster.points.data();
    const double ax = p[1].x - p[0].x;
    const double ay = p[1].y - p[0].y;
    const double bx = p[2].x - p[0].x;
    const double by = p[2].y - p[0].y;
    const double px = x - p[0].x;
    const double py = y - p[0].y;
    const double determinant = ax * by - bx * ay;
    const double w1 = (px * by - bx * py) / determinant;
    const double w2 = (ax * py - px * ay) / determinant;
    Weights w = {std::max(0.0, 1.0 - w1 - w2), std::max(0.0, w1), std::max(0.0, w2)};
    const double sum = (w[0] + w[1]) + w[2];
    return {w[0] / sum, w[1] / sum, w[2] / sum};
}

// The ray of one sub-sample: from the cage's point through LOW's and as far
// again, or from `distance` above LOW's point along its normal to as far
// below.  A cage point on LOW itself gives no direction: the ray along the
// normal stands in for it.
Ray RayAt(const BakeJob& job, std::uint32_t t, const MapTriangle& triangle, const Weights& w) {
    const Point at = Mix(job.low->corners[t], w);
    if (!job.low->cage.empty()) {
        const Point from = Mix(job.low->cage[t], w);
        const Point through = {at.x - from.x, at.y - from.y, at.z - from.z};
        const double length = Length(through);
        if (length > 0.0 && std::isfinite(length)) {
            return {{static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(from.z)},
                    {static_cast<float>(through.x), static_cast<float>(through.y),
                     static_cast<float>(through.z)},
                    2.0f};
        }
    }
    const Point n = LowNormal(triangle, w);
    const double d = job.distance;
    return {{static_cast<float>(at.x + d * n.x), static_cast<float>(at.y + d * n.y),
             static_cast<float>(at.z + d * n.z)},
            {static_cast<float>(-n.x), static_cast<float>(-n.y), static_cast<float>(-n.z)},
            static_cast<float>(2.0 * d)};
}

// Calls each(ray) for the N x N sub-samples of a covered texel, row by row
// of the texel; with one sample, the ray through the texel's centre with the
// rasteriser's own weights there.
template <typename Each>
void ForEachRay(const BakeJob& job, std::uint32_t t, const RasterTriangle& raster,
                int tiled_row, const CoveredTexel& texel, Each&& each) {
    const MapTriangle& triangle = job.low->map.triangles[t];
    const int n = job.samples;
    if (n == 1) {
        const Weights w = {texel.weights[0], texel.weights[1], texel.weights[2]};
        each(RayAt(job, t, triangle, w));
        return;
    }
    for (int j = 0; j < n; ++j) {
        const double y = tiled_row + (j + 0.5) / n;
        for (int i = 0; i < n; ++i) {
            const double x = texel.tiled_column + (i + 0.5) / n;
            each(RayAt(job, t, triangle, WeightsAt(raster, x, y)));
        }
    }
}

// Runs work(first_row, last_row, bin) for every band on every core, and
// reports the share done every tenth of a second.
template <typename Work>
void RunBands(const std::vector<std::vector<std::uint32_t>>& bins, int height, Work&& make_worker,
              const ConversionProgress& progress) {
    std::atomic<std::size_t> next_band{0};
    std::atomic<std::size_t> bands_done{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto work = [&] {
        auto worker = make_worker();
        for (std::size_t band = next_band++; band < bins.size(); band = next_band++) {
            try {
                const int first = static_cast<int>(band) * kBandRows;
                worker(first, std::min(first + kBandRows, height), bins[band]);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failure_lock);
                failure = failure ? failure : std::current_exception();
                next_band = bins.size();
            }
            ++bands_done;
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = WorkerCount();
    for (unsigned i = 1; i < count; ++i) {
        workers.emplace_back(work);
    }
    std::thread reporter;
    std::atomic<bool> finished{false};
    if (progress) {
        progress(0);
        reporter = std::thread([&] {
            while (!finished) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                progress(static_cast<unsigned>(100 * bands_done / std::max<std::size_t>(1, bins.size())));
            }
        });
    }
    work();
    for (std::thread& worker : workers) {
        worker.join();
    }
    finished = true;
    if (reporter.joinable()) {
        reporter.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

struct Rasters {
    std::vector<RasterTriangle> triangles;
    std::vector<std::vector<std::uint32_t>> bins;
};

Rasters RastersOf(const BakeJob& job) {
    Rasters rasters;
    rasters.triangles.reserve(job.low->map.triangles.size());
    for (const MapTriangle& triangle : job.low->map.triangles) {
        rasters.triangles.push_back(SetUpTriangle(triangle, job.width, job.height));
    }
    rasters.bins = BinByBand(rasters.triangles, job.height);
    return rasters;
}

// Calls texel(t, raster, tiled_row, covered, x, y) for every texel centre
// the band's triangles cover in rows [first, last), in face order.
template <typename Texel>
void DrawBand(const BakeJob& job, const Rasters& rasters, int first, int last,
              const std::vector<std::uint32_t>& bin, std::vector<CoveredTexel>& covered,
              Texel&& texel) {
    for (const std::uint32_t t : bin) {
        const RasterTriangle& raster = rasters.triangles[t];
        for (int row = first; row < last; ++row) {
            int tiled = raster.first_row + Modulo(row - raster.first_row, job.height);
            for (; tiled <= raster.last_row; tiled += job.height) {
                CoveredInRow(raster, tiled, covered);
                for (const CoveredTexel& c : covered) {
                    texel(t, raster, tiled, c, Modulo(c.tiled_column, job.width), row);
                }
            }
        }
    }
}

class TexelBaker {
public:
    TexelBaker(const BakeJob& job, BakedTexels& baked) : job_(job), baked_(baked) {}

    void operator()(std::uint32_t t, const RasterTriangle& raster, int tiled_row,
                    const CoveredTexel& texel, int x, int y) {
        const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(job_.width) +
                                  static_cast<std::size_t>(x);
        std::uint8_t& coverage = baked_.drawn.coverage[index];
        coverage = static_cast<std::uint8_t>(coverage < 2 ? coverage + 1 : 2);
        Point sum = {0.0, 0.0, 0.0};
        ForEachRay(job_, t, raster, tiled_row, texel, [&](const Ray& ray) {
            ++rays_;
            RayHit hit{};
            if (job_.scene->Trace(ray, hit)) {
                const Vec3 n = job_.scene->NormalAt(hit);
                sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
            }
        });
        Point normal = Unit(sum);
        const bool missed = normal.x == 0.0 && normal.y == 0.0 && normal.z == 0.0;
        if (missed) {
            const Weights centre = {texel.weights[0], texel.weights[1], texel.weights[2]};
            normal = LowNormal(job_.low->map.triangles[t], centre);
        }
        baked_.missed[index] = missed ? 1 : 0;
        float* samples = &baked_.object.samples[baked_.object.Offset(x, y)];
        samples[0] = static_cast<float>(normal.x);
        samples[1] = static_cast<float>(normal.y);
        samples[2] = static_cast<float>(normal.z);
    }

    std::uint64_t rays() const { return rays_; }

private:
    const BakeJob& job_;
    BakedTexels& baked_;
    std::uint64_t rays_ = 0;
};

void Count(BakedTexels& baked) {
    for (std::size_t i = 0; i < baked.drawn.coverage.size(); ++i) {
        const std::uint8_t times = baked.drawn.coverage[i];
        baked.drawn.covered += times > 0 ? 1 : 0;
        baked.drawn.drawn_twice += times > 1 ? 1 : 0;
        baked.missed_texels += times > 0 && baked.missed[i] != 0 ? 1 : 0;
    }
}

}  // namespace

BakedTexels BakeCoveredTexels(const BakeJob& job, const ConversionProgress& progress) {
    const Rasters rasters = RastersOf(job);
    BakedTexels baked;
    const std::size_t texels = static_cast<std::size_t>(job.width) * static_cast<std::size_t>(job.height);
    baked.object.width = job.width;
    baked.object.height = job.height;
    baked.object.channels = 3;
    baked.object.kind = SampleKind::Float;
    baked.object.samples.assign(3 * texels, 0.0f);
    baked.drawn.coverage.assign(texels, 0);
    baked.missed.assign(texels, 0);
    std::atomic<std::uint64_t> rays{0};
    RunBands(
        rasters.bins, job.height,
        [&] {
            return [&, baker = TexelBaker(job, baked), covered = std::vector<CoveredTexel>()](
                       int first, int last, const std::vector<std::uint32_t>& bin) mutable {
                const std::uint64_t before = baker.rays();
                DrawBand(job, rasters, first, last, bin, covered, baker);
                rays += baker.rays() - before;
            };
        },
        progress);
    baked.rays = rays;
    Count(baked);
    return baked;
}

std::vector<Ray> BakeRays(const BakeJob& job) {
    const Rasters rasters = RastersOf(job);
    std::vector<Ray> rays;
    std::vector<CoveredTexel> covered;
    for (std::size_t band = 0; band < rasters.bins.size(); ++band) {
        const int first = static_cast<int>(band) * kBandRows;
        DrawBand(job, rasters, first, std::min(first + kBandRows, job.height), rasters.bins[band],
                 covered,
                 [&](std::uint32_t t, const RasterTriangle& raster, int tiled_row,
                     const CoveredTexel& texel, int, int) {
                     ForEachRay(job, t, raster, tiled_row, texel,
                                [&](const Ray& ray) { rays.push_back(ray); });
                 });
    }
    return rays;
}

}  // namespace tangent_host
