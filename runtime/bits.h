// Bit-level helpers, from the compiler's built-ins alone.
#ifndef VELBROOK_RUNTIME_BITS_H
#define VELBROOK_RUNTIME_BITS_H

#include <stddef.h>
#include <stdint.h>

namespace velbrook {

// The bits of `from` read as a To of the same size (std::bit_cast).
template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast keeps the size");
    return __builtin_bit_cast(To, from);
}

// The smallest power of two not below value (std::bit_ceil); 1 for 0 and 1.
// The value must leave room for its power of two.
constexpr size_t BitCeil(size_t value) noexcept {
    if (value <= 1) {
        return 1;
    }
    const int leading_zeros = __builtin_clzll(static_cast<unsigned long long>(value - 1));
    return size_t{1} << (64 - leading_zeros);
}

static_assert(sizeof(size_t) == 8, "BitCeil counts 64 bits");

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_BITS_H
