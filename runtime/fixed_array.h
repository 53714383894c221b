// A fixed number of values held in place, with std::array's names for the
// subset the module uses: size, operator[], begin, end, and ==.  An
// aggregate, so it is initialised with braces and copied as bytes.
#ifndef VELBROOK_RUNTIME_FIXED_ARRAY_H
#define VELBROOK_RUNTIME_FIXED_ARRAY_H

#include <stddef.h>

namespace velbrook {

template <typename T, size_t N>
struct FixedArray {
    T items[N];

    static constexpr size_t size() noexcept { return N; }
    constexpr T& operator[](size_t index) noexcept { return items[index]; }
    constexpr const T& operator[](size_t index) const noexcept { return items[index]; }
    constexpr T* begin() noexcept { return items; }
    constexpr T* end() noexcept { return items + N; }
    constexpr const T* begin() const noexcept { return items; }
    constexpr const T* end() const noexcept { return items + N; }

    bool operator==(const FixedArray&) const = default;
};

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_FIXED_ARRAY_H
