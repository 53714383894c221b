#include "tangents/ascending_sort.h"

#include <cstddef>

namespace velbrook {

namespace {

constexpr std::size_t kInsertionLimit = 32;

void InsertionSort(std::vector<std::uint32_t>& values) {
    for (std::size_t at = 1; at < values.size(); ++at) {
        const std::uint32_t value = values[at];
        std::size_t to = at;
        while (to > 0 && values[to - 1] > value) {
            values[to] = values[to - 1];
            --to;
        }
        values[to] = value;
    }
}

// One stable counting pass by the digit at `shift`, from `from` into `to`.
void SortByDigit(const std::vector<std::uint32_t>& from, std::vector<std::uint32_t>& to,
                 unsigned shift) {
    std::size_t starts[257] = {};
    for (const std::uint32_t value : from) {
        ++starts[((value >> shift) & 0xFFu) + 1];
    }
    for (std::size_t digit = 0; digit < 256; ++digit) {
        starts[digit + 1] += starts[digit];
    }
    for (const std::uint32_t value : from) {
        to[starts[(value >> shift) & 0xFFu]++] = value;
    }
}

}  // namespace

void SortAscending(std::vector<std::uint32_t>& values, std::vector<std::uint32_t>& scratch) {
    if (values.size() <= kInsertionLimit) {
        InsertionSort(values);
        return;
    }
    std::uint32_t all_or = 0;
    std::uint32_t all_and = ~0u;
    for (const std::uint32_t value : values) {
        all_or |= value;
        all_and &= value;
    }
    const std::uint32_t varying = all_or ^ all_and;
    scratch.resize(values.size());
    bool in_scratch = false;
    for (unsigned shift = 0; shift < 32; shift += 8) {
        if (((varying >> shift) & 0xFFu) == 0) {
            continue;
        }
        if (in_scratch) {
            SortByDigit(scratch, values, shift);
        } else {
            SortByDigit(values, scratch, shift);
        }
        in_scratch = !in_scratch;
    }
    if (in_scratch) {
        for (std::size_t at = 0; at < values.size(); ++at) {
            values[at] = scratch[at];
        }
    }
}

void RemoveRepeats(std::vector<std::uint32_t>& sorted) {
    if (sorted.empty()) {
        return;
    }
    std::size_t kept = 1;
    for (std::size_t at = 1; at < sorted.size(); ++at) {
        if (sorted[at] != sorted[kept - 1]) {
            sorted[kept++] = sorted[at];
        }
    }
    sorted.resize(kept);
}

}  // namespace velbrook
