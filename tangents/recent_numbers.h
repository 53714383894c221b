// A small table of the numbers recently given to pairs of mesh indices.
#ifndef VELBROOK_TANGENTS_RECENT_NUMBERS_H
#define VELBROOK_TANGENTS_RECENT_NUMBERS_H

#include <cstddef>
#include <cstdint>
#include <limits>

namespace velbrook {

// Corners of a mesh with shared vertices come back to the same indices
// within a few faces, and indices equal to a recent corner's mostly mean a
// record equal to its too; asking this table first spares a look into the
// large numbering table.  A hit is only a guess: the caller checks the
// record's bits.
class RecentNumbers {
public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // The number last given to these indices, or kNone.
    std::uint32_t Find(std::uint32_t first, std::uint32_t second) const {
        const Entry& entry = entries_[SlotOf(first, second)];
        return entry.first == first && entry.second == second ? entry.number : kNone;
    }

    void Remember(std::uint32_t first, std::uint32_t second, std::uint32_t number) {
        entries_[SlotOf(first, second)] = {first, second, number};
    }

private:
    static constexpr std::size_t kSize = 1024;

    struct Entry {
        // no face record holds an index this large, so every entry starts
        // out empty
        std::uint32_t first = kNone;
        std::uint32_t second = kNone;
        std::uint32_t number = kNone;
    };

    static std::size_t SlotOf(std::uint32_t first, std::uint32_t second) {
        return (first ^ (second * 0x9E3779B1u)) % kSize;
    }

    Entry entries_[kSize];
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_RECENT_NUMBERS_H
