/*
 * Reads the input map at an output texel, whatever the two sizes. NormalAt turns the texel into a
 * position on the input, finds the two input texels around it on each axis, decodes the four
 * corners and blends them, along x first and then along y; AlphaAt picks a single texel instead.
 */
#include "tools/tangent_host/convert/sample.h"

#include <algorithm>
#include <cmath>

#include "tools/tangent_host/convert/codes.h"

namespace tangent_host {

namespace {

// Where the output texel's centre falls on the input, in input texels
// (the centre of input texel i at i).
double SourcePosition(int texel, int output_side, int input_side) {
    // Reducing 8 texels to 4, output texel 0 lands at 0.5 * 8 / 4 - 0.5 = 0.5, half way between
    // input texels 0 and 1.
    return (texel + 0.5) * input_side / output_side - 0.5;
}

struct Taps {
    int low;
    int high;
    double weight_high;
};

Taps TapsAt(double position, int side) {
    // Doubling a side puts texel 0 at -0.25, which becomes 0. At side - 1, high equals low and its
    // weight is 0.
    const double clamped = std::clamp(position, 0.0, static_cast<double>(side - 1));
    const int low = static_cast<int>(std::floor(clamped));
    return {low, std::min(low + 1, side - 1), clamped - low};
}

Vec3 Decoded(const MapImage& input, int x, int y) {
    return DecodeNormal(&input.samples[input.Offset(x, y)], input.kind);
}

Vec3 Mix(const Vec3& a, const Vec3& b, double weight_b) {
    const double weight_a = 1.0 - weight_b;
    return {static_cast<float>(a.x * weight_a + b.x * weight_b),
            static_cast<float>(a.y * weight_a + b.y * weight_b),
            static_cast<float>(a.z * weight_a + b.z * weight_b)};
}

}  // namespace

Vec3 NormalAt(const MapImage& input, int x, int y, int width, int height) {
    if (input.width == width && input.height == height) {
        return Decoded(input, x, y);
    }
    const Taps column = TapsAt(SourcePosition(x, width, input.width), input.width);
    const Taps row = TapsAt(SourcePosition(y, height, input.height), input.height);
    const Vec3 top = Mix(Decoded(input, column.low, row.low), Decoded(input, column.high, row.low),
                         column.weight_high);
    const Vec3 bottom = Mix(Decoded(input, column.low, row.high),
                            Decoded(input, column.high, row.high), column.weight_high);
    // The blend is not normalised: half of (1, 0, 0) and half of (0, 1, 0) has length 0.71.
    return Mix(top, bottom, row.weight_high);
}

float AlphaAt(const MapImage& input, int x, int y, int width, int height) {
    if (input.channels < 4) {
        return 1.0f;
    }
    const int source_x = std::min(input.width - 1, x * input.width / width);
    const int source_y = std::min(input.height - 1, y * input.height / height);
    return DecodeAlpha(input.samples[input.Offset(source_x, source_y) + 3], input.kind);
}

}  // namespace tangent_host
