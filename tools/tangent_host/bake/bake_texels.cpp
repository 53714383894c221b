#include "tools/tangent_host/bake/bake_texels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "tools/tangent_host/convert/bands.h"
#include "tools/tangent_host/convert/codes.h"
#include "tools/tangent_host/convert/raster.h"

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

double Length(const Point& p) { return std::sqrt((p.x * p.x + p.y * p.y) + p.z * p.z); }

// Of unit length; (0, 0, 0) when it has no direction.
Point Unit(const Point& p) {
    const double length = Length(p);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return {0.0, 0.0, 0.0};
    }
    const double inverse = 1.0 / length;
    return {p.x * inverse, p.y * inverse, p.z * inverse};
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
    const double inverse = 1.0 / (ax * by - bx * ay);
    const double w1 = (px * by - bx * py) * inverse;
    const double w2 = (ax * py - px * ay) * inverse;
    const double w0 = 1.0 - w1 - w2;
    if (w0 >= 0.0 && w1 >= 0.0 && w2 >= 0.0) {
        return {w0, w1, w2};
    }
    Weights w = {std::max(0.0, w0), std::max(0.0, w1), std::max(0.0, w2)};
    const double sum = (w[0] + w[1]) + w[2];
    return {w[0] / sum, w[1] / sum, w[2] / sum};
}

// Single precision from here: the ray is handed over in floats anyway.
struct FloatWeights {
    float w0;
    float w1;
    float w2;
};

inline Vec3 MixFloat(const Vec3& a, const Vec3& b, const Vec3& c, const FloatWeights& w) {
    return {(w.w0 * a.x + w.w1 * b.x) + w.w2 * c.x, (w.w0 * a.y + w.w1 * b.y) + w.w2 * c.y,
            (w.w0 * a.z + w.w1 * b.z) + w.w2 * c.z};
}

// The ray of one sub-sample: from the cage's point through LOW's and as far
// again, or from `distance` above LOW's point along its normal to as far
// below.  A cage point on LOW itself gives no direction: the ray along the
// normal stands in for it.
inline Ray RayAt(const BakeJob& job, std::uint32_t t, const MapTriangle& triangle,
                 const Weights& weights) {
    const FloatWeights w = {static_cast<float>(weights[0]), static_cast<float>(weights[1]),
                            static_cast<float>(weights[2])};
    const CornerPositions& corners = job.low->corners[t];
    const Vec3 at = MixFloat(corners[0], corners[1], corners[2], w);
    if (!job.low->cage.empty()) {
        const CornerPositions& cage = job.low->cage[t];
        const Vec3 from = MixFloat(cage[0], cage[1], cage[2], w);
        const Vec3 through = {at.x - from.x, at.y - from.y, at.z - from.z};
        const float length = std::sqrt((through.x * through.x + through.y * through.y) + through.z * through.z);
        if (length > 0.0f && std::isfinite(length)) {
            return {{from.x, from.y, from.z}, {through.x, through.y, through.z}, 2.0f};
        }
    }
    const CornerFrame* f = triangle.frames;
    const Vec3 n = MixFloat(f[0].normal, f[1].normal, f[2].normal, w);
    const float length = std::sqrt((n.x * n.x + n.y * n.y) + n.z * n.z);
    const float scale = length > 0.0f && std::isfinite(length) ? 1.0f / length : 0.0f;
    const Vec3 unit = {n.x * scale, n.y * scale, n.z * scale};
    const auto d = static_cast<float>(job.distance);
    return {{at.x + d * unit.x, at.y + d * unit.y, at.z + d * unit.z},
            {-unit.x, -unit.y, -unit.z},
            2.0f * d};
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

// The most rays a texel casts.
constexpr std::size_t kMaxRays = static_cast<std::size_t>(kMaxSamples) * kMaxSamples;

class TexelBaker {
public:
    TexelBaker(const BakeJob& job, BakedTexels& baked)
        : job_(job),
          baked_(baked),
          conversion_{job.calculator, nullptr, nullptr, Direction::ObjectToTangent, job.green} {}

    void operator()(std::uint32_t t, const RasterTriangle& raster, int tiled_row,
                    const CoveredTexel& texel, int x, int y) {
        const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(job_.width) +
                                  static_cast<std::size_t>(x);
        std::uint8_t& coverage = baked_.drawn.coverage[index];
        coverage = static_cast<std::uint8_t>(coverage < 2 ? coverage + 1 : 2);
        const Point sum = SumOfHitNormals(t, raster, tiled_row, texel);
        const Point unit = Unit(sum);
        const bool missed = unit.x == 0.0 && unit.y == 0.0 && unit.z == 0.0;
        baked_.missed[index] = missed ? 1 : 0;
        const Vec3 normal = {static_cast<float>(unit.x), static_cast<float>(unit.y),
                             static_cast<float>(unit.z)};
        EncodeNormal(InSpace(job_.low->map.triangles[t], texel, normal, missed), job_.kind,
                     &baked_.image.samples[baked_.image.Offset(x, y)]);
    }

    std::uint64_t rays() const { return rays_; }

private:
    // All the texel's rays first, then the normals at their hits: the
    // normals' reads, each likely a cache miss, then overlap.
    Point SumOfHitNormals(std::uint32_t t, const RasterTriangle& raster, int tiled_row,
                          const CoveredTexel& texel) {
        std::size_t count = 0;
        ForEachRay(job_, t, raster, tiled_row, texel, [&](const Ray& ray) {
            ++rays_;
            count += job_.scene->Trace(ray, hits_[count]) ? 1 : 0;
        });
        Point sum = {0.0, 0.0, 0.0};
        for (std::size_t i = 0; i < count; ++i) {
            const Vec3 n = job_.scene->NormalAt(hits_[i]);
            sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
        }
        return sum;
    }

    // In tangent space through convert's conversion with the frame at the
    // texel's centre; a texel whose rays all missed holds the flat normal of
    // the space.
    Vec3 InSpace(const MapTriangle& triangle, const CoveredTexel& texel, const Vec3& normal,
                 bool missed) const {
        if (job_.space == BakeSpace::Tangent) {
            return missed ? Vec3{0.0f, 0.0f, 1.0f}
                          : ConvertVector(conversion_, BasisAt(triangle, texel.weights), normal);
        }
        return missed ? BasisAt(triangle, texel.weights).normal : normal;
    }

    const BakeJob& job_;
    BakedTexels& baked_;
    const ConversionJob conversion_;
    std::array<RayHit, kMaxRays> hits_{};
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
    baked.image.width = job.width;
    baked.image.height = job.height;
    baked.image.channels = 3;
    baked.image.kind = job.kind;
    baked.image.samples.assign(3 * texels, 0.0f);
    baked.drawn.coverage.assign(texels, 0);
    baked.missed.assign(texels, 0);
    std::atomic<std::uint64_t> rays{0};
    RunBands(
        rasters.bins, job.height,
        [&] {
            // the baker's hits are a few kilobytes: on the heap, not in a lambda
            return [&, baker = std::make_unique<TexelBaker>(job, baked),
                    covered = std::vector<CoveredTexel>()](
                       int first, int last, const std::vector<std::uint32_t>& bin) mutable {
                const std::uint64_t before = baker->rays();
                DrawBand(job, rasters, first, last, bin, covered, *baker);
                rays += baker->rays() - before;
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
