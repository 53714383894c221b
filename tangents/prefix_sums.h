// Turning counts into starts.
#ifndef VELBROOK_TANGENTS_PREFIX_SUMS_H
#define VELBROOK_TANGENTS_PREFIX_SUMS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velbrook {

// Replaces each count by the sum of the counts before it, so that a list
// of group sizes becomes where each group begins.
inline void ReplaceCountsByStarts(std::vector<std::uint32_t>& counts) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < counts.size(); ++at) {
        const std::uint32_t count = counts[at];
        counts[at] = sum;
        sum += count;
    }
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_PREFIX_SUMS_H
