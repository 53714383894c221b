// Turning counts into starts.
#ifndef VELBROOK_TANGENTS_PREFIX_SUMS_H
#define VELBROOK_TANGENTS_PREFIX_SUMS_H

#include <stdint.h>

#include "runtime/array.h"

namespace velbrook {

// Replaces each count by the sum of the counts before it, so that a list
// of group sizes becomes where each group begins.
inline void ReplaceCountsByStarts(Array<uint32_t>& counts) {
    uint32_t sum = 0;
    for (uint32_t& count : counts) {
        const uint32_t own = count;
        count = sum;
        sum += own;
    }
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_PREFIX_SUMS_H
