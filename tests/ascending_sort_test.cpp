// The hand-written sort of corner numbers against the library's, on lists
// around the size where it changes method, on values that differ only in
// some of their bytes, whose digits it skips, and on runs that are already
// ascending, descending or all equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "runtime/array.h"
#include "tangents/ascending_sort.h"

namespace {

std::vector<std::uint32_t> Copied(const velbrook::Array<std::uint32_t>& values) {
    return {values.begin(), values.end()};
}

// RemoveRepeats runs on the output of SortAscending, so its input is already in order. A failed
// ASSERT_EQ returns from this helper only, and the calling loops go on to their next list.
void ExpectSortsLikeTheLibrary(const std::vector<std::uint32_t>& input, const char* what) {
    velbrook::Array<std::uint32_t> values;
    for (const std::uint32_t value : input) {
        values.push_back(value);
    }
    std::vector<std::uint32_t> expected = input;
    std::sort(expected.begin(), expected.end());
    velbrook::Array<std::uint32_t> scratch;
    velbrook::SortAscending(values, scratch);
    ASSERT_EQ(Copied(values), expected) << what << ", size " << input.size();

    // std::unique drops only neighbouring equals, which is enough because expected is sorted here:
    // 1, 1, 2 becomes 1, 2.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    velbrook::RemoveRepeats(values);
    ASSERT_EQ(Copied(values), expected) << what << ", size " << input.size();
}

const std::size_t kSizes[] = {0, 1, 2, 15, 16, 17, 31, 32, 33, 100, 5000, 100000};

TEST(AscendingSort, SortsValuesDifferingInSomeBytesLikeTheLibraryAndRemovesRepeats) {
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 random(3);
    const std::uint32_t masks[] = {0xFFFFFFFFu, 0x000000FFu, 0xFF000000u, 0x00FF00FFu, 0x7u};
    for (const std::size_t size : kSizes) {
        for (const std::uint32_t mask : masks) {
            std::vector<std::uint32_t> values(size);
            for (std::uint32_t& value : values) {
                // Bits outside the mask are equal in all values: mask 0xFF gives 0x000100xx, where
                // only the lowest byte varies and a shared byte is not zero. Mask 0x7 leaves eight
                // possible values, so longer lists must hold repeats.
                value = (static_cast<std::uint32_t>(random()) & mask) | 0x00010000u;
            }
            ExpectSortsLikeTheLibrary(values, "masked");
        }
    }
}

TEST(AscendingSort, SortsAscendingDescendingAndEqualRunsLikeTheLibrary) {
    for (const std::size_t size : kSizes) {
        std::vector<std::uint32_t> ascending(size);
        std::vector<std::uint32_t> descending(size);
        for (std::size_t at = 0; at < size; ++at) {
            ascending[at] = static_cast<std::uint32_t>(at);
            // Counts from size down to 1: size 3 gives 3, 2, 1, against 0, 1, 2 ascending.
            descending[at] = static_cast<std::uint32_t>(size - at);
        }
        ExpectSortsLikeTheLibrary(ascending, "ascending");
        ExpectSortsLikeTheLibrary(descending, "descending");
        // Parentheses make size copies of 9; repeats must then shrink to a single 9, or to nothing
        // for size 0.
        ExpectSortsLikeTheLibrary(std::vector<std::uint32_t>(size, 9u), "equal");
    }
}

}  // namespace
