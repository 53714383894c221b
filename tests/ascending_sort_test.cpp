// The hand-written sort of corner numbers against the library's, on lists
// around the size where it changes method and on values that differ only in
// some of their bytes, whose digits it skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "tangents/ascending_sort.h"

namespace {

TEST(AscendingSort, SortsLikeTheLibraryAndRemovesRepeats) {
    std::mt19937 random(3);
    const std::uint32_t masks[] = {0xFFFFFFFFu, 0x000000FFu, 0xFF000000u, 0x00FF00FFu, 0x7u};
    for (const std::size_t size : {0u, 1u, 2u, 31u, 32u, 33u, 100u, 5000u}) {
        for (const std::uint32_t mask : masks) {
            std::vector<std::uint32_t> values(size);
            for (std::uint32_t& value : values) {
                value = (static_cast<std::uint32_t>(random()) & mask) | 0x00010000u;
            }
            std::vector<std::uint32_t> expected = values;
            std::sort(expected.begin(), expected.end());
            std::vector<std::uint32_t> scratch;
            velbrook::SortAscending(values, scratch);
            ASSERT_EQ(values, expected) << "size " << size << ", mask " << mask;

            expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
            velbrook::RemoveRepeats(values);
            ASSERT_EQ(values, expected) << "size " << size << ", mask " << mask;
        }
    }
}

}  // namespace
