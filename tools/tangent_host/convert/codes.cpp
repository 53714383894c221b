/*
 * Converts between stored samples and normal components or alpha. Float samples pass through
 * unchanged and unclamped in both directions; integer codes are scaled in double precision, and on
 * the way back rounded and clamped.
 */
#include "tools/tangent_host/convert/codes.h"

#include <cmath>

namespace tangent_host {

namespace {

// Callers return early for Float, so anything but Code8 means 16 bits here.
double LargestCode(SampleKind kind) { return kind == SampleKind::Code8 ? 255.0 : 65535.0; }

float RoundToCode(double scaled, SampleKind kind) {
    if (std::isnan(scaled)) {
        scaled = 0.0;
    }
    const double largest = LargestCode(kind);
    return static_cast<float>(std::round(std::fmin(std::fmax(scaled, 0.0), largest)));
}

}  // namespace

float DecodeComponent(float sample, SampleKind kind) {
    if (kind == SampleKind::Float) {
        return sample;
    }
    // In 8 bits, code 0 gives -1 and code 255 gives 1.
    return static_cast<float>(2.0 * static_cast<double>(sample) / LargestCode(kind) - 1.0);
}

float EncodeComponent(float value, SampleKind kind) {
    if (kind == SampleKind::Float) {
        return value;
    }
    // Halves round away from zero: a component of 0 in 8 bits scales to 127.5 and is stored as
    // 128, which decodes to about 0.004.
    return RoundToCode((static_cast<double>(value) + 1.0) * 0.5 * LargestCode(kind), kind);
}

float DecodeAlpha(float sample, SampleKind kind) {
    if (kind == SampleKind::Float) {
        return sample;
    }
    return static_cast<float>(static_cast<double>(sample) / LargestCode(kind));
}

float EncodeAlpha(float value, SampleKind kind) {
    if (kind == SampleKind::Float) {
        return value;
    }
    return RoundToCode(static_cast<double>(value) * LargestCode(kind), kind);
}

Vec3 DecodeNormal(const float* samples, SampleKind kind) {
    return {DecodeComponent(samples[0], kind), DecodeComponent(samples[1], kind),
            DecodeComponent(samples[2], kind)};
}

void EncodeNormal(const Vec3& normal, SampleKind kind, float* samples) {
    samples[0] = EncodeComponent(normal.x, kind);
    samples[1] = EncodeComponent(normal.y, kind);
    samples[2] = EncodeComponent(normal.z, kind);
}

}  // namespace tangent_host
