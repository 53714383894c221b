#include "tangents/weld_corners_indexed.h"

#include <stddef.h>

#include "math/normalize.h"
#include "math/vec3_ops.h"
#include "runtime/array.h"
#include "tangents/ascending_sort.h"
#include "tangents/attribute_grid.h"
#include "tangents/bit_numbering.h"
#include "tangents/corner_limit.h"
#include "tangents/corner_match.h"
#include "tangents/mesh_records.h"
#include "tangents/prefix_sums.h"
#include "tangents/recent_numbers.h"

namespace velbrook {

namespace {

// The corners of the mesh, each as a number into a list of the distinct
// attribute combinations (identical to the bit), numbered in the order they
// first appear.  Corners near each other in scan order then mostly have
// numbers near each other, so the tables indexed by these numbers are read
// almost in order.
struct DistinctCorners {
    Array<CornerAttributes> attributes;
    Array<uint32_t> of_corner;
};

// A corner read but not numbered yet; its hash is made only when the
// table of recent corners does not know its normal index.
struct PendingCorner {
    CornerAttributes attributes;
    uint64_t hash;
    uint32_t normal_index;
    bool hashed;
};

// Numbers corners in scan order, a few corners behind the reading: a corner
// the small table of recent corners does not know has its place in the
// large table fetched when it is read, and looked at when it is numbered.
// A corner whose normal index equals a recent corner's mostly has its
// attributes too, which the small table finds without a look into the large
// one.
class CornerNumbering {
public:
    CornerNumbering(size_t corner_count, DistinctCorners& distinct)
        // most meshes share each vertex among four corners or more; the room
        // past a quarter is for the seams, rows and columns that have more
        // vertices than faces, so that a quad mesh does not double the list
        : expected_(corner_count / 4 + corner_count / 16),
          distinct_(distinct),
          numbering_(expected_, distinct.attributes),
          recent_(corner_count) {
        distinct_.attributes.reserve(expected_);
        distinct_.of_corner.resize(corner_count);
    }

    void Add(const CornerAttributes& attributes, uint32_t normal_index) {
        PendingCorner& slot = pending_[read_ % kAhead];
        if (read_ >= kAhead) {
            NumberCorner(slot, read_ - kAhead);
        }
        slot = {attributes, 0, normal_index, false};
        if (recent_.Find(normal_index) == RecentNumbers::kNone) {
            slot.hash = HashOfBits(attributes);
            slot.hashed = true;
            numbering_.Prefetch(slot.hash);
        }
        ++read_;
    }

    // Numbers the corners still pending.
    void Finish() {
        const size_t first = read_ > kAhead ? read_ - kAhead : 0;
        for (size_t corner = first; corner < read_; ++corner) {
            NumberCorner(pending_[corner % kAhead], corner);
        }
    }

private:
    static constexpr size_t kAhead = 8;

    void NumberCorner(const PendingCorner& pending, size_t corner) {
        uint32_t number = recent_.Find(pending.normal_index);
        if (number == RecentNumbers::kNone ||
            !SameRecordBits(distinct_.attributes[number], pending.attributes)) {
            const uint64_t hash =
                pending.hashed ? pending.hash : HashOfBits(pending.attributes);
            number = numbering_.Number(pending.attributes, hash);
            recent_.Remember(pending.normal_index, number);
        }
        distinct_.of_corner[corner] = number;
    }

    size_t expected_;
    DistinctCorners& distinct_;
    BitNumbering<CornerAttributes> numbering_;
    RecentNumbers recent_;
    PendingCorner pending_[kAhead]{};
    size_t read_ = 0;
};

// Every face's normal record, then its corners' normals, faces and corners
// in order; positions and texture coordinates come from what the face pass
// read.
DistinctCorners NumberCorners(sdk::IMesh& mesh, uint32_t face_count,
                              const FaceFrameStore& store, const CornerReads& reads) {
    DistinctCorners distinct;
    {
        CornerNumbering numbering(reads.of_corner.size(), distinct);
        uint32_t running = 0;
        for (uint32_t face = 0; face < face_count; ++face) {
            const sdk::FaceIndices normals = FaceNormalIndices(mesh, face);
            const uint32_t corners = store.CornerCount(face);
            for (uint32_t corner = 0; corner < corners; ++corner, ++running) {
                const uint32_t normal_index = IndexAt(normals, corner);
                const CornerRead& read = reads.of_corner[running];
                numbering.Add({read.position, read.texcoord, Normal(mesh, normal_index)},
                              normal_index);
            }
        }
        numbering.Finish();
    }
    return distinct;
}

// What the match set of a combination is.
enum class MatchKind : uint8_t {
    kNothing,  // a NaN or infinite component: it matches nothing, not even itself
    kItself,   // only its own corners
    kOthers,   // other combinations too
};

// Combinations in order, each bucket fetched a few combinations ahead: most
// buckets hold the combination alone, and the look into it is all the work.
// The grid's placement of the combinations is released after.
Array<MatchKind> ClassifyMatches(const DistinctCorners& distinct, AttributeGrid& grid) {
    constexpr uint32_t kAhead = 8;
    const auto count = static_cast<uint32_t>(distinct.attributes.size());
    Array<MatchKind> kinds;
    kinds.resize(count);
    for (uint32_t d = 0; d < count; ++d) {
        if (d + kAhead < count) {
            grid.PrefetchBucketOf(d + kAhead);
        }
        const CornerAttributes& reference = distinct.attributes[d];
        if (!IsFinite(reference)) {
            kinds[d] = MatchKind::kNothing;
            continue;
        }
        bool others = false;
        grid.ForEachCandidateOf(d, reference, [&](uint32_t candidate) {
            others = others || (candidate != d &&
                                CornersMatch(reference, distinct.attributes[candidate]));
        });
        kinds[d] = others ? MatchKind::kOthers : MatchKind::kItself;
    }
    grid.ForgetPlacement();
    return kinds;
}

struct WeldedFrame {
    Vec3 tangent{0.0f, 0.0f, 0.0f};
    Vec3 binormal{0.0f, 0.0f, 0.0f};
};

void AddCorner(const FaceFrameStore& store, uint32_t corner, WeldedFrame& frame) {
    Accumulate(frame.tangent, store.TangentAt(corner));
    Accumulate(frame.binormal, store.BinormalAt(corner));
}

// A combination that matches only itself sums its own corners in scan
// order: one pass over the corners in order does them all at once.
void SumOwnCorners(const DistinctCorners& distinct, const Array<MatchKind>& kinds,
                   const FaceFrameStore& store, Array<WeldedFrame>& frames) {
    const auto corner_count = static_cast<uint32_t>(distinct.of_corner.size());
    for (uint32_t corner = 0; corner < corner_count; ++corner) {
        const uint32_t d = distinct.of_corner[corner];
        if (kinds[d] == MatchKind::kItself) {
            AddCorner(store, corner, frames[d]);
        }
    }
}

// The corners of each combination that matches others, ascending: those
// of combination d are entries[starts[d]] .. entries[starts[d + 1] - 1].
struct CornerLists {
    Array<uint32_t> starts;
    Array<uint32_t> entries;

    uint32_t CountOf(uint32_t d) const { return starts[d + size_t{1}] - starts[d]; }
};

CornerLists ListSharedCorners(const DistinctCorners& distinct,
                              const Array<MatchKind>& kinds) {
    CornerLists lists;
    lists.starts.assign(kinds.size() + 1, 0);
    for (const uint32_t d : distinct.of_corner) {
        lists.starts[d] += kinds[d] == MatchKind::kOthers ? 1u : 0u;
    }
    ReplaceCountsByStarts(lists.starts);
    lists.entries.resize(lists.starts.back());
    Array<uint32_t> next;
    next.resize(kinds.size());
    for (size_t d = 0; d < kinds.size(); ++d) {
        next[d] = lists.starts[d];
    }
    const auto corner_count = static_cast<uint32_t>(distinct.of_corner.size());
    for (uint32_t corner = 0; corner < corner_count; ++corner) {
        const uint32_t d = distinct.of_corner[corner];
        if (kinds[d] == MatchKind::kOthers) {
            lists.entries[next[d]++] = corner;
        }
    }
    return lists;
}

// Finds the match set of a combination that matches others and adds up the
// stored frames of its corners in scan order, exactly as the all-pairs pass
// does.
class SharedWelder {
public:
    SharedWelder(const DistinctCorners& distinct, const CornerLists& lists,
                 const AttributeGrid& grid, const FaceFrameStore& store)
        : distinct_(distinct), lists_(lists), grid_(grid), store_(store) {}

    void Weld(uint32_t reference_number, WeldedFrame& frame) {
        const CornerAttributes& reference = distinct_.attributes[reference_number];
        const bool one_cell = AttributeGrid::SearchesOneCell(reference);
        if (one_cell && WeldLoneMatches(reference, frame)) {
            return;
        }
        matches_.clear();
        grid_.ForEachCandidate(reference, [&](uint32_t candidate) {
            if (CornersMatch(reference, distinct_.attributes[candidate])) {
                matches_.push_back(candidate);
            }
        });
        // several cells may repeat entries
        if (!one_cell) {
            SortAscending(matches_, scratch_);
            RemoveRepeats(matches_);
        }
        if (EachHasOneCorner()) {
            for (const uint32_t match : matches_) {
                AddCorner(store_, lists_.entries[lists_.starts[match]], frame);
            }
            return;
        }
        corners_.clear();
        for (const uint32_t match : matches_) {
            for (uint32_t at = lists_.starts[match]; at < lists_.starts[match + 1]; ++at) {
                corners_.push_back(lists_.entries[at]);
            }
        }
        SortAscending(corners_, scratch_);
        for (const uint32_t corner : corners_) {
            AddCorner(store_, corner, frame);
        }
    }

private:
    // Numbered by first appearance, lone corners ascend with their numbers,
    // and one cell is visited in ascending order: while every match has one
    // corner, its frame is added as it is found, with no list of corners to
    // gather and sort, which for a crowd of distinct corners would hold them
    // all.  False, with `frame` untouched, once a match has several.
    bool WeldLoneMatches(const CornerAttributes& reference, WeldedFrame& frame) const {
        bool lone = true;
        WeldedFrame sum;
        grid_.ForEachCandidate(reference, [&](uint32_t candidate) {
            if (lone && CornersMatch(reference, distinct_.attributes[candidate])) {
                const uint32_t start = lists_.starts[candidate];
                lone = lists_.starts[candidate + size_t{1}] - start == 1;
                AddCorner(store_, lists_.entries[start], sum);
            }
        });
        if (lone) {
            frame = sum;
        }
        return lone;
    }

    bool EachHasOneCorner() const {
        for (const uint32_t match : matches_) {
            if (lists_.CountOf(match) != 1) {
                return false;
            }
        }
        return true;
    }

    const DistinctCorners& distinct_;
    const CornerLists& lists_;
    const AttributeGrid& grid_;
    const FaceFrameStore& store_;
    Array<uint32_t> matches_;
    Array<uint32_t> corners_;
    Array<uint32_t> scratch_;
};

void WeldSharedCombinations(const DistinctCorners& distinct, const Array<MatchKind>& kinds,
                            const AttributeGrid& grid, const FaceFrameStore& store,
                            Array<WeldedFrame>& frames) {
    bool any = false;
    for (const MatchKind kind : kinds) {
        any = any || kind == MatchKind::kOthers;
    }
    if (!any) {
        return;
    }
    const CornerLists lists = ListSharedCorners(distinct, kinds);
    SharedWelder welder(distinct, lists, grid, store);
    for (uint32_t d = 0; d < kinds.size(); ++d) {
        if (kinds[d] == MatchKind::kOthers) {
            welder.Weld(d, frames[d]);
        }
    }
}

// The normalised welded frame of every combination; one of a NaN or
// infinite component keeps its zero sums.
Array<WeldedFrame> WeldCombinations(const DistinctCorners& distinct,
                                          const FaceFrameStore& store) {
    AttributeGrid grid(distinct.attributes);
    const Array<MatchKind> kinds = ClassifyMatches(distinct, grid);
    Array<WeldedFrame> frames;
    frames.resize(kinds.size());
    SumOwnCorners(distinct, kinds, store, frames);
    WeldSharedCombinations(distinct, kinds, grid, store, frames);
    for (WeldedFrame& frame : frames) {
        Normalize(frame.tangent);
        Normalize(frame.binormal);
    }
    return frames;
}

// Welds the numbered corners and appends the results.
void WeldNumberedCorners(sdk::IMesh& mesh, uint32_t face_count, const FaceFrameStore& store,
                         const DistinctCorners& distinct) {
    const Array<WeldedFrame> frames = WeldCombinations(distinct, store);

    uint32_t running_index = 0;
    for (uint32_t face = 0; face < face_count; ++face) {
        const uint32_t corners = store.CornerCount(face);
        // entry 0 keeps the quad flag; a triangle's entry 3 stays 0
        sdk::FaceIndices output{{corners == 4 ? 1u : 0u, 0u, 0u, 0u}};
        for (uint32_t corner = 0; corner < corners; ++corner) {
            const WeldedFrame& frame = frames[distinct.of_corner[running_index]];
            mesh.AddTangent(&frame.tangent);
            mesh.AddBinormal(&frame.binormal);
            output.entries[corner] = (running_index << 1) | (output.entries[corner] & 1u);
            ++running_index;
        }
        mesh.AddFaceTangentIndices(&output);
        mesh.AddFaceBinormalIndices(&output);
    }
}

}  // namespace

void WeldCornersIndexed(sdk::IMesh& mesh, uint32_t face_count, const FaceFrameStore& store,
                        CornerReads&& reads) {
    CheckCornersWithinCornerLimit(store.CornerCount());
    const DistinctCorners distinct = NumberCorners(mesh, face_count, store, reads);
    reads.of_corner = Array<CornerRead>();
    WeldNumberedCorners(mesh, face_count, store, distinct);
}

}  // namespace velbrook
