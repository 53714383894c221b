// A small table of the numbers recently given to corners by a mesh index.
#ifndef VELBROOK_TANGENTS_RECENT_NUMBERS_H
#define VELBROOK_TANGENTS_RECENT_NUMBERS_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/array.h"

namespace velbrook {

// Corners of a mesh with shared vertices come back to the same indices
// within a few rows of faces, and an index equal to a recent corner's mostly
// means attributes equal to its too; asking this table first spares a look
// into the large numbering table.  The table is addressed by the index
// itself: the vertices a mesh comes back to lie in a window of nearby
// indices, which then never push each other out.  A hit is only a guess:
// the caller checks the attributes' bits.
class RecentNumbers {
public:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr size_t kMaxSize = 4096;

    // A sixteenth of the corners at most, so a small mesh pays little for
    // clearing the table and for its room.
    explicit RecentNumbers(size_t corners, WorkMemory* memory = nullptr)
        : entries_(ArrayIn<Entry>(memory)) {
        const size_t size = SizeFor(corners);
        entries_.resize(size);
        mask_ = size - 1;
    }

    static size_t SizeFor(size_t corners) {
        size_t size = 16;
        while (size < corners / 16 && size < kMaxSize) {
            size *= 2;
        }
        return size;
    }

    // The number last given to a corner with this index, or kNone.
    uint32_t Find(uint32_t index) const {
        const Entry& entry = entries_[index & mask_];
        return entry.index == index ? entry.number : kNone;
    }

    void Remember(uint32_t index, uint32_t number) {
        entries_[index & mask_] = {index, number};
    }

private:

    struct Entry {
        // no face record holds an index this large, so every entry starts
        // out empty
        uint32_t index = kNone;
        uint32_t number = kNone;
    };

    Array<Entry> entries_;
    size_t mask_ = 0;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_RECENT_NUMBERS_H
