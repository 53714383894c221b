// Numbers records that are identical to the bit, in the order they first
// appear, by an open-addressing table over their bits.
#ifndef VELBROOK_TANGENTS_BIT_NUMBERING_H
#define VELBROOK_TANGENTS_BIT_NUMBERING_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace velbrook {

// The 32-bit words of a record, for comparing and hashing its bits.
template <typename Record>
struct RecordWords {
    static_assert(sizeof(Record) % 4 == 0);
    std::uint32_t words[sizeof(Record) / 4];
};

template <typename Record>
RecordWords<Record> WordsOf(const Record& record) {
    return std::bit_cast<RecordWords<Record>>(record);
}

template <typename Record>
bool SameRecordBits(const Record& a, const Record& b) {
    const RecordWords<Record> x = WordsOf(a);
    const RecordWords<Record> y = WordsOf(b);
    std::uint32_t differ = 0;
    for (std::size_t word = 0; word < sizeof(Record) / 4; ++word) {
        differ |= x.words[word] ^ y.words[word];
    }
    return differ == 0;
}

template <typename Record>
std::uint64_t HashOfBits(const Record& record) {
    const RecordWords<Record> bits = WordsOf(record);
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (std::size_t word = 0; word < sizeof(Record) / 4; ++word) {
        hash = (hash ^ bits.words[word]) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
    }
    return hash;
}

inline std::size_t PowerOfTwoAtLeast(std::size_t value) {
    std::size_t power = 1;
    while (power < value) {
        power *= 2;
    }
    return power;
}

// Each slot holds a record's number in its low half and the high half of
// the record's hash in its high half, so a look past a slot of another
// record mostly settles on the slot alone, without reading that record.
// The table starts at `expected` records and doubles as more come in; it
// is kept at most half full, so a search stays short.
template <typename Record>
class BitNumbering {
public:
    BitNumbering(std::size_t expected, std::vector<Record>& records)
        : slots_(), records_(records) {
        slots_.resize(PowerOfTwoAtLeast(expected * 2 + 2), kEmpty);
        mask_ = slots_.size() - 1;
    }

    // The number of `record`, appended to the list if it is new.
    std::uint32_t Number(const Record& record) {
        const std::uint64_t hash = HashOfBits(record);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        std::size_t slot = static_cast<std::size_t>(hash) & mask_;
        while (slots_[slot] != kEmpty) {
            const std::uint64_t entry = slots_[slot];
            const auto known = static_cast<std::uint32_t>(entry);
            if (static_cast<std::uint32_t>(entry >> 32) == tag &&
                SameRecordBits(records_[known], record)) {
                return known;
            }
            slot = (slot + 1) & mask_;
        }
        const auto number = static_cast<std::uint32_t>(records_.size());
        slots_[slot] = (std::uint64_t{tag} << 32) | number;
        records_.push_back(record);
        if (records_.size() * 2 > slots_.size()) {
            Grow();
        }
        return number;
    }

private:
    static constexpr std::uint64_t kEmpty = std::numeric_limits<std::uint64_t>::max();

    void Grow() {
        const std::size_t size = slots_.size() * 2;
        slots_.clear();
        slots_.resize(size, kEmpty);
        mask_ = size - 1;
        for (std::size_t known = 0; known < records_.size(); ++known) {
            const std::uint64_t hash = HashOfBits(records_[known]);
            std::size_t slot = static_cast<std::size_t>(hash) & mask_;
            while (slots_[slot] != kEmpty) {
                slot = (slot + 1) & mask_;
            }
            slots_[slot] = ((hash >> 32) << 32) | known;
        }
    }

    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    std::vector<Record>& records_;
};

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_BIT_NUMBERING_H
