#include "tangents/attribute_grid.h"

#include <stdint.h>

#include "runtime/algorithms.h"
#include "runtime/failure.h"

namespace velbrook {

namespace {

constexpr double kCellsPerUnit = 256.0;
constexpr double kCellPhase = 0.3819660112501051;  // (3 - sqrt 5) / 2
constexpr double kSearchRadius = 2.0 * static_cast<double>(WeldTolerance);
constexpr float kComputedCellLimit = 1048576.0f;  // 2^20
constexpr int64_t kBitCellBase = int64_t{1} << 40;

// floor(value * 256 + phase), for |value| a little above 2^20 at most
int64_t ComputedCell(double value) {
    const double scaled = value * kCellsPerUnit + kCellPhase;
    const auto truncated = static_cast<int64_t>(scaled);
    return truncated - (scaled < static_cast<double>(truncated) ? 1 : 0);
}

bool HasComputedCell(float component) { return Fabs(component) < kComputedCellLimit; }

int64_t CellOf(float component) {
    if (HasComputedCell(component)) {
        return ComputedCell(component);
    }
    return kBitCellBase + BitCast<uint32_t>(component);
}

uint64_t Mix(uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    value ^= value >> 31;
    return value;
}

size_t BucketCountFor(size_t entries) {
    return BitCeil(Max<size_t>(entries, 1));
}

}  // namespace

AttributeGrid::AttributeGrid(const Array<CornerAttributes>& attributes) {
    if (attributes.size() >= UINT32_MAX) {
        throw Failure("too many distinct corners to index");
    }
    const auto count = static_cast<uint32_t>(attributes.size());
    size_t indexed = 0;
    for (uint32_t entry = 0; entry < count; ++entry) {
        indexed += IsFinite(attributes[entry]) ? 1 : 0;
    }
    bucket_mask_ = BucketCountFor(indexed) - 1;

    // a counting sort by bucket, each entry's bucket computed once and kept
    // for the two rounds (the numbering table, larger, is gone by now)
    Array<uint32_t> bucket_of(count);
    bucket_starts_.assign(bucket_mask_ + 2, 0);
    for (uint32_t entry = 0; entry < count; ++entry) {
        if (IsFinite(attributes[entry])) {
            bucket_of[entry] = static_cast<uint32_t>(BucketOf(CellsOf(attributes[entry])));
            ++bucket_starts_[bucket_of[entry] + size_t{1}];
        }
    }
    for (size_t bucket = 0; bucket <= bucket_mask_; ++bucket) {
        bucket_starts_[bucket + 1] += bucket_starts_[bucket];
    }
    entries_.resize(indexed);
    for (uint32_t entry = 0; entry < count; ++entry) {
        if (IsFinite(attributes[entry])) {
            entries_[bucket_starts_[bucket_of[entry]]++] = entry;
        }
    }
    // each start has moved on to the next bucket's start: move them back
    for (size_t bucket = bucket_mask_ + 1; bucket > 0; --bucket) {
        bucket_starts_[bucket] = bucket_starts_[bucket - 1];
    }
    bucket_starts_[0] = 0;
}

bool AttributeGrid::SearchesOneCell(const CornerAttributes& reference) {
    Cells low;
    Cells high;
    return SearchRange(reference, low, high) == 0;
}

AttributeGrid::Cells AttributeGrid::CellsOf(const CornerAttributes& attributes) {
    const AttributeComponents components = ComponentsOf(attributes);
    Cells cells;
    for (size_t component = 0; component < cells.size(); ++component) {
        cells[component] = CellOf(components[component]);
    }
    return cells;
}

unsigned AttributeGrid::SearchRange(const CornerAttributes& reference, Cells& low, Cells& high) {
    const AttributeComponents components = ComponentsOf(reference);
    unsigned varying = 0;
    for (size_t component = 0; component < components.size(); ++component) {
        const float value = components[component];
        if (HasComputedCell(value)) {
            low[component] = ComputedCell(static_cast<double>(value) - kSearchRadius);
            high[component] = ComputedCell(static_cast<double>(value) + kSearchRadius);
        } else {
            low[component] = high[component] = CellOf(value);
        }
        varying |= (low[component] != high[component] ? 1u : 0u) << component;
    }
    return varying;
}

size_t AttributeGrid::BucketOf(const Cells& cells) const {
    uint64_t hash = 0;
    for (const int64_t cell : cells) {
        hash = hash * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(cell);
    }
    return static_cast<size_t>(Mix(hash)) & bucket_mask_;
}

}  // namespace velbrook
