// Turning counts into starts.
#ifndef VELBROOK_TANGENTS_PREFIX_SUMS_H
#define VELBROOK_TANGENTS_PREFIX_SUMS_H

#include <cstdint>
#include <vector>

namespace velbrook {

// Replaces each count by the sum of the counts before it, so that a list
// of group sizes becomes where each group begins.
inline void ReplaceCountsByStarts(std::vector<std::uint32_t>& counts) {
    std::uint32_t sum = 0;
    for (std::uint32_t& count : counts) {
        const std::uint32_t own = count;
        count = sum;
        sum += own;
    }
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_PREFIX_SUMS_H
