// Texel values and the vectors they stand for.  A normal's component is
// stored as code value c of n bits for 2c / (2^n - 1) - 1, or as a float as it
// is; alpha as c / (2^n - 1), or a float as it is.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_CODES_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_CODES_H

#include "sdk/plugin_sdk.h"
#include "tools/tangent_host/convert/image.h"

namespace tangent_host {

using QuarvelC_SDK_105::Vec3;

float DecodeComponent(float sample, SampleKind kind);
// Rounds to the nearest code value, clamped to the codes there are; a NaN
// is stored as 0.
float EncodeComponent(float value, SampleKind kind);

float DecodeAlpha(float sample, SampleKind kind);
float EncodeAlpha(float value, SampleKind kind);

// The vector of the first three samples at samples[0..2].
Vec3 DecodeNormal(const float* samples, SampleKind kind);
void EncodeNormal(const Vec3& normal, SampleKind kind, float* samples);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_CODES_H
