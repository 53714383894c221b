/*
 * Draws the triangles into the output map band by band, converting the input normal at each texel
 * they cover. ConvertCoveredTexels sets up one raster per triangle, BinByBand lists the triangles
 * that touch each band of rows, and RunBands passes every band and its list to a BandWorker. The
 * workers share the output samples and the coverage array without a lock, which relies on each map
 * row belonging to one band only. Coverage is totalled after the bands are done.
 */
#include "tools/tangent_host/convert/texels.h"

#include <cmath>

#include "tools/tangent_host/convert/bands.h"
#include "tools/tangent_host/convert/codes.h"
#include "tools/tangent_host/convert/raster.h"
#include "tools/tangent_host/convert/sample.h"

namespace tangent_host {

namespace {

using QuarvelC_SDK_105::TangentBasis;

// The % operator keeps the sign of value, so a negative rest is lifted by one side: -3 with side 8
// gives 5. side must be above zero.
int Modulo(int value, int side) {
    const int rest = value % side;
    return rest < 0 ? rest + side : rest;
}

Vec3 Mix(const Vec3 (&values)[3], const std::array<float, 3>& weights) {
    return {(weights[0] * values[0].x + weights[1] * values[1].x) + weights[2] * values[2].x,
            (weights[0] * values[0].y + weights[1] * values[1].y) + weights[2] * values[2].y,
            (weights[0] * values[0].z + weights[1] * values[1].z) + weights[2] * values[2].z};
}

// To unit length, so that TangentToObject undoes ObjectToTangent (which
// normalises its copies of the frame) also where interpolation shortened
// the three vectors by different amounts.
Vec3 Unit(const Vec3& v) {
    // In double the squares of very large or very small floats neither overflow nor vanish.
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    const double length = std::sqrt((x * x + y * y) + z * z);
    // Written as a negation so that a NaN length also lands here; such vectors and zero ones are
    // returned unchanged instead of being divided.
    if (!(length > 0.0) || !std::isfinite(length)) {
        return v;
    }
    return {static_cast<float>(x / length), static_cast<float>(y / length),
            static_cast<float>(z / length)};
}

}  // namespace

// Each axis is interpolated and scaled separately, so the three need not be exactly perpendicular.
// The result is filled by position: normal, binormal, tangent.
TangentBasis BasisAt(const MapTriangle& triangle, const std::array<float, 3>& weights) {
    const CornerFrame* f = triangle.frames;
    const Vec3 normals[3] = {f[0].normal, f[1].normal, f[2].normal};
    const Vec3 binormals[3] = {f[0].binormal, f[1].binormal, f[2].binormal};
    const Vec3 tangents[3] = {f[0].tangent, f[1].tangent, f[2].tangent};
    return {Unit(Mix(normals, weights)), Unit(Mix(binormals, weights)),
            Unit(Mix(tangents, weights))};
}

// The green flip belongs to the tangent-space side, so it follows the conversion into tangent
// space but precedes the one out of it. With Green::Down, a tangent-space y of 0.2 enters
// TangentToObject as -0.2.
Vec3 ConvertVector(const ConversionJob& job, const TangentBasis& basis, Vec3 v) {
    if (job.direction == Direction::ObjectToTangent) {
        Vec3 result = job.calculator->ObjectToTangent(basis, v);
        if (job.green == Green::Down) {
            result.y = -result.y;
        }
        return result;
    }
    if (job.green == Green::Down) {
        v.y = -v.y;
    }
    return job.calculator->TangentToObject(basis, v);
}

namespace {

// Holds references only, so the job, triangles, rasters and coverage must outlive it. covered_ is
// scratch space reused from row to row, so two threads must not share a worker.
class BandWorker {
public:
    BandWorker(const ConversionJob& job, const MapTriangles& triangles,
               const std::vector<RasterTriangle>& rasters, DrawnTexels& drawn)
        : job_(job), triangles_(triangles), rasters_(rasters), drawn_(drawn) {}

    // Draws every triangle of the band's bin into rows [first, last).
    void DrawBand(int first, int last, const std::vector<std::uint32_t>& bin) {
        // Bins list triangles in face order, so where faces overlap the later one wins, however
        // the bands are spread over threads.
        for (const std::uint32_t t : bin) {
            const RasterTriangle& raster = rasters_[t];
            for (int row = first; row < last; ++row) {
                DrawRowRepeats(t, raster, row);
            }
        }
    }

private:
    // The tiled rows that fall on map row `row`.
    void DrawRowRepeats(std::uint32_t t, const RasterTriangle& raster, int row) {
        const int height = job_.output->height;
        // The first tiled row at or after first_row that wraps to row. With height 8 and a
        // triangle on rows -3 to 6, map row 5 is drawn from tiled rows -3 and 5.
        int tiled = raster.first_row + Modulo(row - raster.first_row, height);
        for (; tiled <= raster.last_row; tiled += height) {
            CoveredInRow(raster, tiled, covered_);
            for (const CoveredTexel& texel : covered_) {
                ConvertTexel(triangles_.triangles[t], Modulo(texel.tiled_column, job_.output->width),
                             row, texel.weights);
            }
        }
    }

    void ConvertTexel(const MapTriangle& triangle, int x, int y,
                      const std::array<float, 3>& weights) {
        MapImage& output = *job_.output;
        const std::size_t texel = static_cast<std::size_t>(y) * static_cast<std::size_t>(output.width) +
                                  static_cast<std::size_t>(x);
        std::uint8_t& coverage = drawn_.coverage[texel];
        // Stops at 2, so the byte cannot overflow however many triangles overlap here.
        coverage = static_cast<std::uint8_t>(coverage < 2 ? coverage + 1 : 2);
        // Reads from the input map, not the output, so a texel drawn again is converted afresh
        // rather than converted twice.
        const Vec3 v = NormalAt(*job_.input, x, y, output.width, output.height);
        const Vec3 result = ConvertVector(job_, BasisAt(triangle, weights), v);
        EncodeNormal(result, output.kind, &output.samples[output.Offset(x, y)]);
    }

    const ConversionJob& job_;
    const MapTriangles& triangles_;
    const std::vector<RasterTriangle>& rasters_;
    DrawnTexels& drawn_;
    std::vector<CoveredTexel> covered_;
};

void CountCoverage(DrawnTexels& drawn) {
    for (const std::uint8_t times : drawn.coverage) {
        drawn.covered += times > 0 ? 1 : 0;
        drawn.drawn_twice += times > 1 ? 1 : 0;
    }
}

}  // namespace

std::vector<std::vector<std::uint32_t>> BinByBand(const std::vector<RasterTriangle>& rasters,
                                                  int height) {
    // Rounds up, so that a last band with fewer rows still gets a bin.
    const int bands = (height + kBandRows - 1) / kBandRows;
    std::vector<std::vector<std::uint32_t>> bins(static_cast<std::size_t>(bands));
    for (std::uint32_t t = 0; t < rasters.size(); ++t) {
        const RasterTriangle& raster = rasters[t];
        if (raster.area == 0.0) {
            continue;
        }
        for (int row = raster.first_row; row <= raster.last_row; ++row) {
            auto& bin = bins[static_cast<std::size_t>(Modulo(row, height) / kBandRows)];
            // Looking at the last entry is enough, as all rows of t are handled before t + 1, even
            // when the triangle wraps back into an earlier band. A duplicate would draw it twice
            // and inflate drawn_twice.
            if (bin.empty() || bin.back() != t) {
                bin.push_back(t);
            }
        }
    }
    return bins;
}

DrawnTexels ConvertCoveredTexels(const ConversionJob& job, const MapTriangles& triangles,
                                 const ConversionProgress& progress) {
    const int width = job.output->width;
    const int height = job.output->height;
    std::vector<RasterTriangle> rasters;
    rasters.reserve(triangles.triangles.size());
    for (const MapTriangle& triangle : triangles.triangles) {
        // Triangles without area get an entry too, because the bins' indices address both rasters
        // and triangles.
        rasters.push_back(SetUpTriangle(triangle, width, height));
    }
    const auto bins = BinByBand(rasters, height);

    DrawnTexels drawn;
    drawn.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    RunBands(
        bins, height,
        [&] {
            // Every call of the outer lambda makes a new worker with its own scratch space;
            // mutable is needed because DrawBand changes it.
            return [worker = BandWorker(job, triangles, rasters, drawn)](
                       int first, int last, const std::vector<std::uint32_t>& bin) mutable {
                worker.DrawBand(first, last, bin);
            };
        },
        progress);
    CountCoverage(drawn);
    return drawn;
}

}  // namespace tangent_host
