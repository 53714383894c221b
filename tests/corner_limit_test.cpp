// The corner limit as the functions it is (a mesh past it would need 2^31
// corners), and the numbering table's first slot for tables as large as a
// mesh within the limit makes.  The refusal through the loaded module is in
// calculation_run_test.cpp.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/failure.h"
#include "tangents/bit_numbering.h"
#include "tangents/corner_limit.h"

namespace {

template <typename Check>
std::string RefusalOf(Check&& check) {
    try {
        check();
    } catch (const velbrook::Failure& failure) {
        return failure.what();
    }
    return "";
}

// An index record entry is the corner's index shifted left by one in 32
// bits, with the quad flag in bit 0.
std::uint32_t EntryOf(std::uint64_t index) { return static_cast<std::uint32_t>(index << 1) | 1u; }

TEST(CornerLimit, EveryIndexWithinItSurvivesTheRecord) {
    for (const std::uint64_t index : {std::uint64_t{0}, velbrook::kCornerLimit / 2,
                                      velbrook::kCornerLimit - 1}) {
        EXPECT_EQ(EntryOf(index) >> 1, index);
    }
    EXPECT_NE(EntryOf(std::uint64_t{1} << 31) >> 1, std::uint64_t{1} << 31);
}

TEST(CornerLimit, FacesRefusedWhenThreeCornersEachPassIt) {
    EXPECT_EQ(RefusalOf([] { velbrook::CheckFacesWithinCornerLimit(715827882); }), "");
    EXPECT_EQ(RefusalOf([] { velbrook::CheckFacesWithinCornerLimit(715827883); }),
              "the mesh has 715827883 faces, so at least 2147483649 face corners, more than "
              "the 2147483647 its tangent index records can hold");
    EXPECT_EQ(RefusalOf([] { velbrook::CheckFacesWithinCornerLimit(UINT32_MAX); }),
              "the mesh has 4294967295 faces, so at least 12884901885 face corners, more than "
              "the 2147483647 its tangent index records can hold");
}

TEST(CornerLimit, CornersRefusedPastIt) {
    EXPECT_EQ(RefusalOf([] { velbrook::CheckCornersWithinCornerLimit(2147483647); }), "");
    EXPECT_EQ(RefusalOf([] { velbrook::CheckCornersWithinCornerLimit(2147483648); }),
              "the mesh has 2147483648 face corners, more than the 2147483647 its tangent "
              "index records can hold");
    EXPECT_EQ(RefusalOf([] { velbrook::CheckCornersWithinCornerLimit(std::size_t{4} << 30); }),
              "the mesh has 4294967296 face corners, more than the 2147483647 its tangent "
              "index records can hold");
}

// The table starts at 2 * (n / 4 + n / 16) + 2 slots for n corners and
// doubles while more than half full, so a mesh within the limit can reach
// twice 2^32 slots; the first slot must stay inside the table and spread
// over all of it.
TEST(BitNumbering, FirstSlotStaysInsideTablesPastTwoToThe32Slots) {
    struct SlotCase {
        std::uint64_t hash;
        std::size_t slots;
        std::size_t first;
    };
    const std::size_t two_to_the_33 = std::size_t{1} << 33;
    const SlotCase cases[] = {
        {0, 10, 0},
        {0xFFFFFFFFu, 10, 9},
        {0x80000000u, 10, 5},
        {0xABCDEF01FFFFFFFFu, 10, 9},  // the high half is the tag's
        {0xFFFFFFFFu, two_to_the_33, two_to_the_33 - 2},
        {0x80000000u, two_to_the_33, std::size_t{1} << 32},
        {0xFFFFFFFFu, std::size_t{1} << 40, (std::size_t{1} << 40) - 256},
        {0x00000001u, two_to_the_33 + 6, 2},
    };
    for (const SlotCase& c : cases) {
        EXPECT_EQ(velbrook::FirstSlotOf(c.hash, c.slots), c.first)
            << "hash " << c.hash << ", " << c.slots << " slots";
    }
}

}  // namespace
