// The few functions of <cmath> the module uses, as the compiler's built-ins,
// which every target turns into single instructions (with -fno-math-errno
// for the square root, so no library call is left behind for errno).
// IEEE results, the same bits as std::fabs, std::sqrt and std::isfinite.
#ifndef VELBROOK_RUNTIME_FLOAT_MATH_H
#define VELBROOK_RUNTIME_FLOAT_MATH_H

namespace velbrook {

inline float Fabs(float value) noexcept { return __builtin_fabsf(value); }

inline double Sqrt(double value) noexcept { return __builtin_sqrt(value); }

inline bool IsFinite(float value) noexcept { return __builtin_isfinite(value); }

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_FLOAT_MATH_H
