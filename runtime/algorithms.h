// The two algorithms of <algorithm> the module uses, with the same meaning.
#ifndef VELBROOK_RUNTIME_ALGORITHMS_H
#define VELBROOK_RUNTIME_ALGORITHMS_H

#include <stddef.h>

namespace velbrook {

template <typename T>
constexpr const T& Min(const T& a, const T& b) noexcept {
    return b < a ? b : a;
}

template <typename T>
constexpr const T& Max(const T& a, const T& b) noexcept {
    return a < b ? b : a;
}

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_ALGORITHMS_H
