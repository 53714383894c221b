/*
 * Files finite corners into hash buckets by the cells of their components, and works out which
 * cells a search must cover. The constructor counts the entries of each bucket, sums the counts
 * into starts, then writes entry numbers in list order, which keeps each bucket ascending. Filing
 * and searching share the same cell and hash functions, so a search that reaches an entry's cells
 * reaches its bucket.
 */
#include "tangents/attribute_grid.h"

#include <stdint.h>

#include "runtime/algorithms.h"
#include "runtime/failure.h"
#include "tangents/folded_product.h"

namespace velbrook {

namespace {

constexpr double kCellsPerUnit = 256.0;
constexpr double kCellPhase = 0.3819660112501051;  // (3 - sqrt 5) / 2
// keeps every computed place positive, so that truncation is the floor
constexpr double kCellOffset = kCellPhase + 536870912.0;  // + 2^29
constexpr double kScaledSearchRadius = kCellsPerUnit * 2.0 * static_cast<double>(WeldTolerance);
constexpr float kComputedCellLimit = 1048576.0f;  // 2^20
constexpr int64_t kBitCellBase = int64_t{1} << 40;

// Also false for NaN and infinity, so neither reaches the conversion to an integer in CellAt.
bool HasComputedCell(float component) { return Fabs(component) < kComputedCellLimit; }

// Where a component below 2^20 in magnitude lies among the computed cells,
// between 2^28 and 2^30.
double PlaceOf(float component) {
    return static_cast<double>(component) * kCellsPerUnit + kCellOffset;
}

int64_t CellAt(double place) { return static_cast<int64_t>(place); }

int64_t BitCellOf(float component) {
    return kBitCellBase + BitCast<uint32_t>(component);
}

// At least one bucket, so an empty list still gets a valid mask of 0; 5 entries get 8 buckets. The
// cap keeps bucket numbers below bit 31, which placement_ uses as its flag.
size_t BucketCountFor(size_t entries) {
    return Min(BitCeil(Max<size_t>(entries, 1)), size_t{1} << 31);
}

}  // namespace

// Each table is rounded separately, as the block carves it: 1000 entries take 1025 * 4 = 4100,
// rounded to 4160, plus twice 4032, or 12224 bytes.
size_t AttributeGrid::BytesFor(size_t entries) {
    return WorkMemory::Rounded((BucketCountFor(entries) + 1) * sizeof(uint32_t)) +
           2 * WorkMemory::Rounded(entries * sizeof(uint32_t));
}

AttributeGrid::AttributeGrid(const Array<CornerAttributes>& attributes, WorkMemory* memory)
    : bucket_starts_(ArrayIn<uint32_t>(memory)),
      entries_(ArrayIn<uint32_t>(memory)),
      placement_(ArrayIn<uint32_t>(memory)) {
    // Entry numbers and bucket starts are 32 bits wide, so the count must fit in them.
    if (attributes.size() >= UINT32_MAX) {
        throw Failure("too many distinct corners to index");
    }
    const auto count = static_cast<uint32_t>(attributes.size());
    size_t indexed = 0;
    for (uint32_t entry = 0; entry < count; ++entry) {
        indexed += IsFinite(attributes[entry]) ? 1 : 0;
    }
    bucket_mask_ = BucketCountFor(indexed) - 1;

    // a counting sort by bucket, each entry's cells computed once and its
    // bucket kept for the two rounds and for the searches from it (the
    // numbering table, larger, is gone by now)
    placement_.resize(count);
    bucket_starts_.assign(bucket_mask_ + 2, 0);
    for (uint32_t entry = 0; entry < count; ++entry) {
        if (!IsFinite(attributes[entry])) {
            // A placeholder: the writing round tests for finiteness again before it reads a
            // placement.
            placement_[entry] = 0;
            continue;
        }
        Cells low;
        Cells high;
        const bool own_cell = SearchRange(attributes[entry], low, high) == 0;
        // An entry's place lies between its two search ends, so where both fall in one cell that
        // cell is its own. Only components whose ends differ need their place computed.
        Cells cells = low;
        if (!own_cell) {
            const AttributeComponents components = ComponentsOf(attributes[entry]);
            for (size_t component = 0; component < cells.size(); ++component) {
                if (low[component] != high[component]) {
                    cells[component] = CellAt(PlaceOf(components[component]));
                }
            }
        }
        const auto bucket = static_cast<uint32_t>(BucketOf(cells));
        placement_[entry] = bucket | (own_cell ? kSearchesOwnCell : 0u);
        ++bucket_starts_[bucket + size_t{1}];
    }
    for (size_t bucket = 0; bucket <= bucket_mask_; ++bucket) {
        bucket_starts_[bucket + 1] += bucket_starts_[bucket];
    }
    entries_.resize(indexed);
    for (uint32_t entry = 0; entry < count; ++entry) {
        if (IsFinite(attributes[entry])) {
            // Each start serves as its bucket's write position: sizes 2, 0, 1, 0 give starts 0, 2,
            // 2, 3, 3, which this round leaves at 2, 2, 3, 3, 3.
            entries_[bucket_starts_[placement_[entry] & ~kSearchesOwnCell]++] = entry;
        }
    }
    // each start has moved on to the next bucket's start: move them back
    for (size_t bucket = bucket_mask_ + 1; bucket > 0; --bucket) {
        // Going from the top down reads each start before it is overwritten.
        bucket_starts_[bucket] = bucket_starts_[bucket - 1];
    }
    bucket_starts_[0] = 0;
}

bool AttributeGrid::SearchesOneCell(const CornerAttributes& reference) {
    Cells low;
    Cells high;
    return SearchRange(reference, low, high) == 0;
}

unsigned AttributeGrid::SearchRange(const CornerAttributes& reference, Cells& low, Cells& high) {
    const AttributeComponents components = ComponentsOf(reference);
    unsigned varying = 0;
    for (size_t component = 0; component < components.size(); ++component) {
        const float value = components[component];
        if (HasComputedCell(value)) {
            const double place = PlaceOf(value);
            // For 0 the place is 2^29 + 0.382 and the radius about 0.005, so both ends truncate to
            // 2^29 and the component's bit in varying stays clear.
            low[component] = CellAt(place - kScaledSearchRadius);
            high[component] = CellAt(place + kScaledSearchRadius);
        } else {
            low[component] = high[component] = BitCellOf(value);
        }
        varying |= (low[component] != high[component] ? 1u : 0u) << component;
    }
    return varying;
}

size_t AttributeGrid::BucketOf(const Cells& cells) const {
    uint64_t hash = 0;
    for (size_t pair = 0; pair < cells.size(); pair += 2) {
        // The multiplier runs 1, 3, 5, 7 with the pair's position, so the same two cells enter the
        // hash differently in another pair.
        const uint64_t seed = 0x9E3779B97F4A7C15ull * (pair + 1);
        hash ^= FoldedProduct(static_cast<uint64_t>(cells[pair]) ^ seed,
                              static_cast<uint64_t>(cells[pair + 1]) ^ 0xE7037ED1A0B428DBull);
    }
    // The mask is a power of two less one, so it keeps the low bits as a bucket number in range.
    return static_cast<size_t>(FoldedProduct(hash ^ 0xA0761D6478BD642Full,
                                             0x8EBC6AF09C88C6E3ull)) &
           bucket_mask_;
}

}  // namespace velbrook
