// Normalize applied to many vectors at once, held as columns (every x, then
// every y, then every z), so that two neighbours fill the two double lanes
// of one SSE2 register.  A packed square root or division rounds each lane
// exactly as the scalar instruction does, and it keeps the divider busy
// about as long as one scalar instruction, so two vectors cost little more
// than one.  The other targets take the vectors one at a time.
#ifndef VELBROOK_MATH_NORMALIZE_COLUMNS_H
#define VELBROOK_MATH_NORMALIZE_COLUMNS_H

#include <stdint.h>

#include "math/normalize.h"
#include "sdk/plugin_sdk.h"

namespace velbrook {

// Columns of vectors: vector i is (x[i], y[i], z[i]).
struct VectorColumns {
    float* x;
    float* y;
    float* z;
};

inline void NormalizeColumn(const VectorColumns& columns, uint32_t at) {
    QuarvelC_SDK_105::Vec3 v{columns.x[at], columns.y[at], columns.z[at]};
    Normalize(v);
    columns.x[at] = v.x;
    columns.y[at] = v.y;
    columns.z[at] = v.z;
}

#if defined(__SSE2__)
#define VELBROOK_PACKED_DOUBLE 1

namespace packed {

typedef double Double2 __attribute__((vector_size(16)));
typedef long long Mask2 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
typedef int Int2 __attribute__((vector_size(8)));

inline Float2 LoadPair(const float* at) {
    Float2 pair;
    __builtin_memcpy(&pair, at, sizeof pair);
    return pair;
}

inline void StorePair(float* at, Float2 pair) { __builtin_memcpy(at, &pair, sizeof pair); }

// Lane by lane: where `use_first` is all ones, `first`, else `second`.
inline Double2 Select(Mask2 use_first, Double2 first, Double2 second) {
    return (Double2)((use_first & (Mask2)first) | (~use_first & (Mask2)second));
}

inline Float2 Select(Int2 use_first, Float2 first, Float2 second) {
    return (Float2)((use_first & (Int2)first) | (~use_first & (Int2)second));
}

// One component of both vectors, divided by their lengths and rounded to
// float where they are normalised, kept bit for bit where not (a NaN's
// payload included, which a round trip through double would quieten).
inline void DividePair(float* at, Double2 widened, Double2 divisor, Int2 normalised) {
    const Float2 quotient = __builtin_convertvector(widened / divisor, Float2);
    StorePair(at, Select(normalised, quotient, LoadPair(at)));
}

}  // namespace packed

// Normalize on vectors `at` and `at` + 1, the same bits in each lane.
inline void NormalizeColumnPair(const VectorColumns& columns, uint32_t at) {
    using namespace packed;
    // the smallest normal double; a NaN length fails the comparison as well
    constexpr Double2 kSmallestNormalLength = {2.2250738585072014e-308, 2.2250738585072014e-308};
    constexpr Double2 kOne = {1.0, 1.0};
    const Double2 x = __builtin_convertvector(LoadPair(columns.x + at), Double2);
    const Double2 y = __builtin_convertvector(LoadPair(columns.y + at), Double2);
    const Double2 z = __builtin_convertvector(LoadPair(columns.z + at), Double2);
    const Double2 length = __builtin_ia32_sqrtpd((x * x + y * y) + z * z);
    const Mask2 normalised = length >= kSmallestNormalLength;
    // a lane left as it is divides by one instead, so that no lane divides
    // by zero where the scalar rule would not divide at all
    const Double2 divisor = Select(normalised, length, kOne);
    const Int2 normalised_floats = __builtin_convertvector(normalised, Int2);
    DividePair(columns.x + at, x, divisor, normalised_floats);
    DividePair(columns.y + at, y, divisor, normalised_floats);
    DividePair(columns.z + at, z, divisor, normalised_floats);
}

#endif  // __SSE2__

// Normalize on vectors 0 .. count - 1 of the columns.
inline void NormalizeColumns(const VectorColumns& columns, uint32_t count) {
    uint32_t at = 0;
#if defined(VELBROOK_PACKED_DOUBLE)
    for (; at + 2 <= count; at += 2) {
        NormalizeColumnPair(columns, at);
    }
#endif
    for (; at < count; ++at) {
        NormalizeColumn(columns, at);
    }
}

}  // namespace velbrook

#endif  // VELBROOK_MATH_NORMALIZE_COLUMNS_H
