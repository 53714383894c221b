// Numbers records that are identical to the bit, in the order they first
// appear, by an open-addressing table over their bits.
#ifndef VELBROOK_TANGENTS_BIT_NUMBERING_H
#define VELBROOK_TANGENTS_BIT_NUMBERING_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/array.h"
#include "runtime/bits.h"
#include "tangents/folded_product.h"
#include "tangents/prefetch.h"

namespace velbrook {

// The 64-bit words of a record, for hashing and comparing its bits a
// register's width at a time.
template <typename Record>
struct RecordLongWords {
    static_assert(sizeof(Record) % 8 == 0);
    uint64_t words[sizeof(Record) / 8];
};

template <typename Record>
bool SameRecordBits(const Record& a, const Record& b) {
    const auto x = BitCast<RecordLongWords<Record>>(a);
    const auto y = BitCast<RecordLongWords<Record>>(b);
    uint64_t differ = 0;
    for (size_t word = 0; word < sizeof(Record) / 8; ++word) {
        differ |= x.words[word] ^ y.words[word];
    }
    return differ == 0;
}

// Each pair of 64-bit words is folded by one wide product of its own; a
// last product mixes the pairs' sum.  Both halves of the hash are used: the
// low one picks a slot, the high one is the tag.
template <typename Record>
uint64_t HashOfBits(const Record& record) {
    static_assert(sizeof(Record) % 16 == 0);
    constexpr size_t kPairs = sizeof(Record) / 16;
    const auto bits = BitCast<RecordLongWords<Record>>(record);
    uint64_t hash = 0;
    for (size_t pair = 0; pair < kPairs; ++pair) {
        const uint64_t seed = 0x9E3779B97F4A7C15ull * (2 * pair + 1);
        hash ^= FoldedProduct(bits.words[2 * pair] ^ seed,
                              bits.words[2 * pair + 1] ^ 0xE7037ED1A0B428DBull);
    }
    return FoldedProduct(hash ^ 0xA0761D6478BD642Full, 0x8EBC6AF09C88C6E3ull);
}

// The slot of `slot_count` where a search for a record of this hash begins:
// the low half of the hash scaled to the table's size.  The product is taken
// in 128 bits, since the table of a mesh near the corner limit
// (tangents/corner_limit.h) has more than 2^32 slots.
inline size_t FirstSlotOf(uint64_t hash, size_t slot_count) {
    const WideProduct scaled = static_cast<WideProduct>(hash & 0xFFFFFFFFu) * slot_count;
    return static_cast<size_t>(scaled >> 32);
}

// Each slot holds a record's number in its low half and the high half of
// the record's hash in its high half, so a look past a slot of another
// record mostly settles on the slot alone, without reading that record.
// The table starts with room for `expected` records and doubles as more
// come in; it is kept at most half full, so a search stays short.  Its size
// is no power of two, which would round it up to as much as twice the room:
// the low half of the hash, scaled to the size, picks the first slot.
template <typename Record>
class BitNumbering {
public:
    BitNumbering(size_t expected, Array<Record>& records)
        : slots_(), records_(records) {
        slots_.assign(expected * 2 + 2, kEmpty);
    }

    // Starts fetching the slot where a search for a record of this hash
    // (HashOfBits) begins, so that a search a little later finds it at hand:
    // in a table larger than the caches nearly every search begins with a
    // miss.
    void Prefetch(uint64_t hash) const {
        PrefetchForReading(&slots_[FirstSlot(hash)]);
    }

    // The number of `record`, whose HashOfBits is `hash`, appended to the
    // list if it is new.
    uint32_t Number(const Record& record, uint64_t hash) {
        const auto tag = static_cast<uint32_t>(hash >> 32);
        size_t slot = FirstSlot(hash);
        while (slots_[slot] != kEmpty) {
            const uint64_t entry = slots_[slot];
            const auto known = static_cast<uint32_t>(entry);
            if (static_cast<uint32_t>(entry >> 32) == tag &&
                SameRecordBits(records_[known], record)) {
                return known;
            }
            slot = NextSlot(slot);
        }
        const auto number = static_cast<uint32_t>(records_.size());
        slots_[slot] = (uint64_t{tag} << 32) | number;
        records_.push_back(record);
        if (records_.size() * 2 > slots_.size()) {
            Grow();
        }
        return number;
    }

private:
    static constexpr uint64_t kEmpty = UINT64_MAX;

    size_t FirstSlot(uint64_t hash) const { return FirstSlotOf(hash, slots_.size()); }

    size_t NextSlot(size_t slot) const {
        return slot + 1 < slots_.size() ? slot + 1 : 0;
    }

    void Grow() {
        const size_t size = slots_.size() * 2;
        slots_.assign(size, kEmpty);
        for (size_t known = 0; known < records_.size(); ++known) {
            const uint64_t hash = HashOfBits(records_[known]);
            size_t slot = FirstSlot(hash);
            while (slots_[slot] != kEmpty) {
                slot = NextSlot(slot);
            }
            slots_[slot] = ((hash >> 32) << 32) | known;
        }
    }

    Array<uint64_t> slots_;
    Array<Record>& records_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_BIT_NUMBERING_H
