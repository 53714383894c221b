#include "tangents/attribute_grid.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace velbrook {

namespace {

constexpr double kCellsPerUnit = 256.0;
constexpr double kCellPhase = 0.3819660112501051;  // (3 - sqrt 5) / 2
constexpr double kSearchRadius = 2.0 * static_cast<double>(WeldTolerance);
constexpr float kComputedCellLimit = 1048576.0f;  // 2^20
constexpr std::int64_t kBitCellBase = std::int64_t{1} << 40;

// floor(value * 256 + phase), for |value| a little above 2^20 at most
std::int64_t ComputedCell(double value) {
    const double scaled = value * kCellsPerUnit + kCellPhase;
    const auto truncated = static_cast<std::int64_t>(scaled);
    return truncated - (scaled < static_cast<double>(truncated) ? 1 : 0);
}

bool HasComputedCell(float component) { return std::fabs(component) < kComputedCellLimit; }

std::int64_t CellOf(float component) {
    if (HasComputedCell(component)) {
        return ComputedCell(component);
    }
    return kBitCellBase + std::bit_cast<std::uint32_t>(component);
}

std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBull;
    value ^= value >> 31;
    return value;
}

std::size_t BucketCountFor(std::size_t entries) {
    return std::bit_ceil(std::max<std::size_t>(entries, 1));
}

}  // namespace

AttributeGrid::AttributeGrid(std::vector<CornerAttributes>& attributes,
                             std::vector<std::uint32_t>& numbers) {
    if (attributes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        throw std::length_error("too many distinct corners to index");
    }
    const auto count = static_cast<std::uint32_t>(attributes.size());

    // each entry's bucket, the entries that are not indexed in one past the
    // last; then a counting sort by bucket gives each entry its new place
    std::vector<std::uint32_t> place(count);
    std::size_t indexed = 0;
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        indexed += IsFinite(attributes[entry]) ? 1 : 0;
    }
    const std::size_t bucket_count = BucketCountFor(indexed);
    bucket_mask_ = bucket_count - 1;
    bucket_starts_.assign(bucket_count + 2, 0);
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        place[entry] = static_cast<std::uint32_t>(
            IsFinite(attributes[entry]) ? BucketOf(CellsOf(attributes[entry])) : bucket_count);
        ++bucket_starts_[place[entry] + std::size_t{1}];
    }
    for (std::size_t bucket = 0; bucket <= bucket_count; ++bucket) {
        bucket_starts_[bucket + 1] += bucket_starts_[bucket];
    }
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        place[entry] = bucket_starts_[place[entry]]++;
    }
    // each start has moved on to the next bucket's start: move them back
    for (std::size_t bucket = bucket_count + 1; bucket > 0; --bucket) {
        bucket_starts_[bucket] = bucket_starts_[bucket - 1];
    }
    bucket_starts_[0] = 0;
    bucket_starts_.pop_back();  // the entries past the indexed ones need no end

    for (std::uint32_t& number : numbers) {
        number = place[number];
    }
    // move every entry to its place, one cycle of the permutation at a time
    for (std::uint32_t entry = 0; entry < count; ++entry) {
        while (place[entry] != entry) {
            const std::uint32_t target = place[entry];
            std::swap(attributes[entry], attributes[target]);
            std::swap(place[entry], place[target]);
        }
    }
}

bool AttributeGrid::SearchesOneCell(const CornerAttributes& reference) {
    Cells low;
    Cells high;
    return SearchRange(reference, low, high) == 0;
}

AttributeGrid::Cells AttributeGrid::CellsOf(const CornerAttributes& attributes) {
    const AttributeComponents components = ComponentsOf(attributes);
    Cells cells;
    for (std::size_t component = 0; component < cells.size(); ++component) {
        cells[component] = CellOf(components[component]);
    }
    return cells;
}

unsigned AttributeGrid::SearchRange(const CornerAttributes& reference, Cells& low, Cells& high) {
    const AttributeComponents components = ComponentsOf(reference);
    unsigned varying = 0;
    for (std::size_t component = 0; component < components.size(); ++component) {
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

std::size_t AttributeGrid::BucketOf(const Cells& cells) const {
    std::uint64_t hash = 0;
    for (const std::int64_t cell : cells) {
        hash = hash * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(cell);
    }
    return static_cast<std::size_t>(Mix(hash)) & bucket_mask_;
}

}  // namespace velbrook
