// A hash grid over the eight attributes of a corner, for finding the corners
// that can pass CornersMatch without testing every pair.
#ifndef VELBROOK_TANGENTS_ATTRIBUTE_GRID_H
#define VELBROOK_TANGENTS_ATTRIBUTE_GRID_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/array.h"
#include "runtime/bits.h"
#include "runtime/fixed_array.h"
#include "runtime/float_math.h"
#include "tangents/corner_match.h"
#include "tangents/prefetch.h"

namespace velbrook {

// The eight components of a corner in match-test order.
using AttributeComponents = FixedArray<float, 8>;
static_assert(sizeof(CornerAttributes) == sizeof(AttributeComponents));

inline AttributeComponents ComponentsOf(const CornerAttributes& attributes) {
    return BitCast<AttributeComponents>(attributes);
}

// A corner with a NaN or infinite component matches nothing, so it is never
// worth indexing.
inline bool IsFinite(const CornerAttributes& attributes) {
    for (const float component : ComponentsOf(attributes)) {
        if (!IsFinite(component)) {
            return false;
        }
    }
    return true;
}

// Every component axis is cut into cells 2^-8 wide (about 390 tolerances),
// shifted by an irrational fraction of a cell so that the round values of
// axis-aligned meshes (0, 0.5, 0.1, ...) lie well inside their cells.  A
// corner's cell is the eight cells of its components.
//
// A component a below 2^20 in magnitude is placed at s = a * 256 + offset in
// double, the offset being the shift plus 2^29, so that s lies between 2^28
// and 2^30 and its cell is s truncated; a search reaches from s - R to s + R,
// R being 256 times kSearchRadius (twice the tolerance).  Why no match can
// be missed: if |a - b| as a float is at most the tolerance, then |a - b|
// exactly is at most the tolerance plus half its float spacing (rounding to
// nearest is monotone), so the exact places of a and b lie R / 2 apart at
// most, give or take a trillionth.  The scaling by a power of two is exact,
// and each addition in double below 2^30 errs by 2^-24 at most, so the
// computed place of b lies within R / 2 + 2^-23 of that of a, well inside
// the computed s - R and s + R (R is about 0.005), and its cell between
// their cells, which are equal or adjacent.  At and above 2^20 the float spacing is 2^-4 or more, so only
// an equal value can match; such a component takes a cell of its own made
// from its bits, beyond the range of the computed cells.  Below 2^20 a value
// can only match values below 2^20, for the same reason.
//
// The cells are hashed into as many buckets as there are indexed entries
// (rounded up to a power of two); a bucket may hold entries of other cells,
// which the match test then turns away.  The grid keeps the entries' numbers
// sorted by bucket, ascending within each, and leaves the list itself in its
// own order: a list numbered in the order the corners first appear keeps
// the corners that the welding pass needs together near each other in
// memory, where an order by bucket would scatter them.
//
// Each entry's cells are computed once, by the constructor, which keeps for
// each entry its bucket and whether its search stays in its own cell (most
// do: a component is searched in two cells only within twice the tolerance
// of a cell edge), so that a search from an entry in its own cell looks at
// that bucket alone, with nothing computed again.
class AttributeGrid {
public:
    // Indexes every entry of `attributes` without a NaN or infinite
    // component; the list is not kept.  The grid's tables come from
    // `memory` where there is one.
    explicit AttributeGrid(const Array<CornerAttributes>& attributes,
                           WorkMemory* memory = nullptr);

    // Calls visit(i) for every indexed entry i (a position in the list) that
    // lies in a cell the reference can match into, ascending within each
    // cell; every entry that passes CornersMatch with the reference is among
    // them.  An entry may be visited more than once when two of those cells
    // share a bucket.  The reference must be finite.
    template <typename Visit>
    void ForEachCandidate(const CornerAttributes& reference, Visit&& visit) const;

    // The same for an indexed entry of the list as reference, whose
    // attributes `reference` are: from what the constructor kept, while it
    // is kept (until ForgetPlacement).
    template <typename Visit>
    void ForEachCandidateOf(uint32_t entry, const CornerAttributes& reference,
                            Visit&& visit) const;

    // Starts fetching the bucket of entry `entry`, for ForEachCandidateOf a
    // little later: the buckets of entries in list order lie all over.
    void PrefetchBucketOf(uint32_t entry) const;

    // Drops from every bucket the entries for which keep(entry) is false,
    // keeping the others' order.  Once this is done, the grid no longer
    // looks at the list of any entry it dropped.
    template <typename Keep>
    void KeepOnly(Keep&& keep);

    // Releases what the constructor kept of each entry.
    void ForgetPlacement() { placement_ = Array<uint32_t>(); }

    // The bytes the grid's tables take for `entries` entries, all finite.
    static size_t BytesFor(size_t entries);

    // True when ForEachCandidate for this reference looks at one cell only,
    // so it visits no entry twice.
    static bool SearchesOneCell(const CornerAttributes& reference);

private:
    using Cells = FixedArray<int64_t, 8>;

    // in placement_, beside the bucket, which is below 2^31
    static constexpr uint32_t kSearchesOwnCell = uint32_t{1} << 31;
    static constexpr size_t kMostBuckets = size_t{1} << 31;

    // The lowest and highest cell of each component a match can lie in, and
    // a mask of the components where the two differ.
    static unsigned SearchRange(const CornerAttributes& reference, Cells& low, Cells& high);
    size_t BucketOf(const Cells& cells) const;

    template <typename Visit>
    void VisitBucket(size_t bucket, Visit&& visit) const {
        for (uint32_t at = bucket_starts_[bucket]; at < bucket_starts_[bucket + 1]; ++at) {
            visit(entries_[at]);
        }
    }

    size_t bucket_mask_ = 0;
    // where each bucket's entries begin in entries_, plus the end
    Array<uint32_t> bucket_starts_;
    // the numbers of the indexed entries, by bucket
    Array<uint32_t> entries_;
    // each entry's bucket, with kSearchesOwnCell set when its search stays
    // in its own cell
    Array<uint32_t> placement_;
};

template <typename Keep>
void AttributeGrid::KeepOnly(Keep&& keep) {
    uint32_t kept = 0;
    uint32_t start = 0;
    for (size_t bucket = 0; bucket <= bucket_mask_; ++bucket) {
        const uint32_t end = bucket_starts_[bucket + 1];
        for (uint32_t at = start; at < end; ++at) {
            if (keep(entries_[at])) {
                entries_[kept++] = entries_[at];
            }
        }
        start = end;
        bucket_starts_[bucket + 1] = kept;
    }
    entries_.resize(kept);
}

template <typename Visit>
void AttributeGrid::ForEachCandidateOf(uint32_t entry, const CornerAttributes& reference,
                                       Visit&& visit) const {
    const uint32_t placement = placement_[entry];
    if ((placement & kSearchesOwnCell) != 0) {
        VisitBucket(placement & ~kSearchesOwnCell, visit);
    } else {
        ForEachCandidate(reference, visit);
    }
}

inline void AttributeGrid::PrefetchBucketOf(uint32_t entry) const {
    PrefetchForReading(&bucket_starts_[placement_[entry] & ~kSearchesOwnCell]);
}

template <typename Visit>
void AttributeGrid::ForEachCandidate(const CornerAttributes& reference, Visit&& visit) const {
    Cells low;
    Cells high;
    const unsigned varying = SearchRange(reference, low, high);
    // every subset of the varying components takes the high cell, the rest
    // the low one
    unsigned subset = varying;
    while (true) {
        Cells cells = low;
        for (size_t component = 0; component < cells.size(); ++component) {
            if ((subset >> component) & 1u) {
                cells[component] = high[component];
            }
        }
        VisitBucket(BucketOf(cells), visit);
        if (subset == 0) {
            break;
        }
        subset = (subset - 1) & varying;
    }
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_ATTRIBUTE_GRID_H
