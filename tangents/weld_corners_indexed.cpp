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
#include "tangents/frames_from_reads.h"
#include "tangents/mesh_records.h"
#include "tangents/recent_numbers.h"

namespace velbrook {

namespace {

// The corners of the mesh, each as a number into a list of the distinct
// attribute combinations (identical to the bit), numbered in the order they
// first appear.  Corners near each other in scan order then mostly have
// numbers near each other, so the tables indexed by these numbers are read
// almost in order.
struct DistinctCorners {
    explicit DistinctCorners(WorkMemory* memory)
        : attributes(ArrayIn<CornerAttributes>(memory)),
          of_corner(ArrayIn<uint32_t>(memory)) {}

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
    CornerNumbering(size_t corner_count, size_t expected, DistinctCorners& distinct,
                    WorkMemory* memory)
        : expected_(expected),
          distinct_(distinct),
          numbering_(expected_, distinct.attributes, memory),
          recent_(corner_count, memory) {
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

// Most meshes share each vertex among four corners or more; the room past a
// quarter is for the seams, rows and columns that have more vertices than
// faces, so that a quad mesh does not double the list.
size_t ExpectedCombinations(size_t corner_count) {
    return corner_count / 4 + corner_count / 16;
}

// A closed mesh of triangles has about half as many vertices as faces, one
// of quads about as many: the faces' shapes, which the face pass learnt,
// size the tables closer than the corner count alone does.  The room past
// that is for seams, rows and columns; a mesh with more grows its tables.
size_t ExpectedCombinations(const CornerReads& reads) {
    size_t quads = 0;
    for (const uint8_t corners : reads.corner_counts) {
        quads += corners == 4 ? 1 : 0;
    }
    return velbrook::ExpectedCombinations(quads, reads.corner_counts.size() - quads);
}

// Every face's normal record, then its corners' normals, faces and corners
// in order; positions and texture coordinates come from what the face pass
// read.  `corners_of(face)` is the face's corner count.
template <typename CornersOf>
DistinctCorners NumberCorners(sdk::IMesh& mesh, uint32_t face_count, CornersOf&& corners_of,
                              const CornerReads& reads, size_t expected,
                              WorkMemory* memory = nullptr) {
    DistinctCorners distinct(memory);
    {
        CornerNumbering numbering(reads.of_corner.size(), expected, distinct, memory);
        uint32_t running = 0;
        for (uint32_t face = 0; face < face_count; ++face) {
            const sdk::FaceIndices normals = FaceNormalIndices(mesh, face);
            const uint32_t corners = corners_of(face);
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
Array<MatchKind> ClassifyMatches(const DistinctCorners& distinct, AttributeGrid& grid,
                                 WorkMemory* memory) {
    constexpr uint32_t kAhead = 8;
    const auto count = static_cast<uint32_t>(distinct.attributes.size());
    Array<MatchKind> kinds = ArrayIn<MatchKind>(memory);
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
    // no search from here on can match a combination that matches only
    // itself (matching is symmetric), so the searches skip them, and their
    // records are free to hold their sums
    grid.KeepOnly([&kinds](uint32_t entry) { return kinds[entry] == MatchKind::kOthers; });
    return kinds;
}

struct WeldedFrame {
    Vec3 tangent{0.0f, 0.0f, 0.0f};
    Vec3 binormal{0.0f, 0.0f, 0.0f};
};

void AddFrame(const WeldedFrame& corner_frame, WeldedFrame& frame) {
    Accumulate(frame.tangent, corner_frame.tangent);
    Accumulate(frame.binormal, corner_frame.binormal);
}

// Once a combination's attributes are read no more, its record holds its
// welded frame, so the sums need no table of their own.
static_assert(sizeof(WeldedFrame) <= sizeof(CornerAttributes));

WeldedFrame FrameIn(const CornerAttributes& record) {
    WeldedFrame frame;
    __builtin_memcpy(static_cast<void*>(&frame), &record, sizeof(frame));
    return frame;
}

void PutFrameIn(CornerAttributes& record, const WeldedFrame& frame) {
    __builtin_memcpy(static_cast<void*>(&record), &frame, sizeof(frame));
}

// The corners of each combination that matches others, ascending, with
// their frames: those of combination d are entries[starts[d]] ..
// entries[starts[d + 1] - 1], their frames at the same places.  Only these
// corners' frames are kept: every other corner's is added to its own
// combination's sum as soon as it is computed.
struct CornerLists {
    explicit CornerLists(WorkMemory* memory)
        : starts(ArrayIn<uint32_t>(memory)),
          entries(ArrayIn<uint32_t>(memory)),
          frames(ArrayIn<WeldedFrame>(memory)) {}

    Array<uint32_t> starts;
    Array<uint32_t> entries;
    Array<WeldedFrame> frames;

    uint32_t CountOf(uint32_t d) const { return starts[d + size_t{1}] - starts[d]; }
};

bool AnyMatchesOthers(const Array<MatchKind>& kinds) {
    bool any = false;
    for (const MatchKind kind : kinds) {
        any = any || kind == MatchKind::kOthers;
    }
    return any;
}

// Room for the corners of the combinations that match others, by
// combination.
void MakeSharedLists(const DistinctCorners& distinct, const Array<MatchKind>& kinds,
                     CornerLists& lists) {
    lists.starts.assign(kinds.size() + 1, 0);
    for (const uint32_t d : distinct.of_corner) {
        lists.starts[d + size_t{1}] += kinds[d] == MatchKind::kOthers ? 1u : 0u;
    }
    for (size_t d = 0; d < kinds.size(); ++d) {
        lists.starts[d + 1] += lists.starts[d];
    }
    lists.entries.resize(lists.starts.back());
    lists.frames.resize(lists.starts.back());
}

// One pass over the corners in scan order, each corner's frame given by
// `for_each_frame(visit)`, which calls visit(corner, tangent, binormal) for
// every corner in order.  A combination that matches only itself sums its
// own corners in scan order, so the pass does them all at once; a corner of
// a combination that matches others is listed with its frame.
//
// The sum of a combination that does not match others is kept in its own
// record, which starts at zero where its first corner comes: combinations
// are numbered in the order their first corners come.
template <typename ForEachFrame>
void SumAndListFrames(DistinctCorners& distinct, const Array<MatchKind>& kinds,
                      ForEachFrame&& for_each_frame, CornerLists& lists) {
    const bool shared = AnyMatchesOthers(kinds);
    if (shared) {
        MakeSharedLists(distinct, kinds, lists);
    }
    // each start moves on as its corners are listed, to the next one's start
    uint32_t* next = lists.starts.data();
    uint32_t first_unseen = 0;
    CornerAttributes* records = distinct.attributes.data();
    for_each_frame([&](size_t corner, const Vec3& tangent, const Vec3& binormal) {
        const uint32_t d = distinct.of_corner[corner];
        if (d == first_unseen) {
            ++first_unseen;
            if (kinds[d] != MatchKind::kOthers) {
                PutFrameIn(records[d], WeldedFrame{});
            }
        }
        if (kinds[d] == MatchKind::kItself) {
            WeldedFrame sum = FrameIn(records[d]);
            Accumulate(sum.tangent, tangent);
            Accumulate(sum.binormal, binormal);
            PutFrameIn(records[d], sum);
        } else if (kinds[d] == MatchKind::kOthers) {
            const uint32_t at = next[d]++;
            lists.entries[at] = static_cast<uint32_t>(corner);
            lists.frames[at] = {tangent, binormal};
        }
    });
    if (shared) {
        for (size_t d = kinds.size(); d > 0; --d) {
            lists.starts[d] = lists.starts[d - 1];
        }
        lists.starts[0] = 0;
    }
}

// Finds the match set of a combination that matches others and adds up the
// frames of its corners in scan order, exactly as the all-pairs pass does.
class SharedWelder {
public:
    SharedWelder(const DistinctCorners& distinct, const CornerLists& lists,
                 const AttributeGrid& grid)
        : distinct_(distinct), lists_(lists), grid_(grid) {}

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
                AddFrame(lists_.frames[lists_.starts[match]], frame);
            }
            return;
        }
        // each corner with its place in the lists beside it, so that the
        // order of the corners brings their frames along
        corners_.clear();
        for (const uint32_t match : matches_) {
            for (uint32_t at = lists_.starts[match]; at < lists_.starts[match + 1]; ++at) {
                corners_.push_back((uint64_t{lists_.entries[at]} << 32) | at);
            }
        }
        SortAscending(corners_, wide_scratch_);
        for (const uint64_t corner : corners_) {
            AddFrame(lists_.frames[static_cast<uint32_t>(corner)], frame);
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
                AddFrame(lists_.frames[start], sum);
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
    Array<uint32_t> matches_;
    Array<uint32_t> scratch_;
    Array<uint64_t> corners_;
    Array<uint64_t> wide_scratch_;
};

// The welds read the attributes of the combinations that match others to
// the last, so their frames are put in their records only once all are
// welded.
void WeldSharedCombinations(DistinctCorners& distinct, const Array<MatchKind>& kinds,
                            const AttributeGrid& grid, const CornerLists& lists,
                            WorkMemory* memory) {
    if (lists.starts.empty()) {
        return;
    }
    Array<WeldedFrame> welded = ArrayIn<WeldedFrame>(memory);
    {
        SharedWelder welder(distinct, lists, grid);
        for (uint32_t d = 0; d < kinds.size(); ++d) {
            if (kinds[d] == MatchKind::kOthers) {
                WeldedFrame frame;
                welder.Weld(d, frame);
                welded.push_back(frame);
            }
        }
    }
    size_t at = 0;
    for (uint32_t d = 0; d < kinds.size(); ++d) {
        if (kinds[d] == MatchKind::kOthers) {
            PutFrameIn(distinct.attributes[d], welded[at++]);
        }
    }
}

// Puts the normalised welded frame of every combination in its record (see
// FrameIn); one of a NaN or infinite component keeps its zero sums.
// `for_each_frame` gives every corner's frame, as SumAndListFrames takes
// it; `done_with_frames()` is called once it is no longer needed, so that
// what it reads from can go before the welds' own tables grow.
template <typename ForEachFrame, typename DoneWithFrames>
void WeldCombinations(DistinctCorners& distinct, ForEachFrame&& for_each_frame,
                      DoneWithFrames&& done_with_frames, WorkMemory* memory = nullptr) {
    AttributeGrid grid(distinct.attributes, memory);
    const Array<MatchKind> kinds = ClassifyMatches(distinct, grid, memory);
    CornerLists lists(memory);
    SumAndListFrames(distinct, kinds, for_each_frame, lists);
    done_with_frames();
    WeldSharedCombinations(distinct, kinds, grid, lists, memory);
    for (CornerAttributes& record : distinct.attributes) {
        WeldedFrame frame = FrameIn(record);
        Normalize(frame.tangent);
        Normalize(frame.binormal);
        PutFrameIn(record, frame);
    }
}

// Appends the welded frames, faces in order; `corners_of(face)` is the
// face's corner count.
template <typename CornersOf>
void AppendWeldedFrames(sdk::IMesh& mesh, uint32_t face_count, CornersOf&& corners_of,
                        const DistinctCorners& distinct) {
    uint32_t running_index = 0;
    for (uint32_t face = 0; face < face_count; ++face) {
        const uint32_t corners = corners_of(face);
        // entry 0 keeps the quad flag; a triangle's entry 3 stays 0
        sdk::FaceIndices output{{corners == 4 ? 1u : 0u, 0u, 0u, 0u}};
        for (uint32_t corner = 0; corner < corners; ++corner) {
            const WeldedFrame frame = FrameIn(distinct.attributes[distinct.of_corner[running_index]]);
            mesh.AddTangent(&frame.tangent);
            mesh.AddBinormal(&frame.binormal);
            output.entries[corner] = (running_index << 1) | (output.entries[corner] & 1u);
            ++running_index;
        }
        mesh.AddFaceTangentIndices(&output);
        mesh.AddFaceBinormalIndices(&output);
    }
}

// The stored frames, corner by corner.
auto StoredFrames(const FaceFrameStore& store) {
    return [&store](auto&& visit) {
        for (size_t corner = 0; corner < store.CornerCount(); ++corner) {
            visit(corner, store.TangentAt(corner), store.BinormalAt(corner));
        }
    };
}

auto StoredCornerCounts(const FaceFrameStore& store) {
    return [&store](uint32_t face) { return store.CornerCount(face); };
}

// Welds the numbered corners of the store's frames and appends the results.
void WeldStoredCorners(sdk::IMesh& mesh, uint32_t face_count, const FaceFrameStore& store,
                       DistinctCorners& distinct) {
    WeldCombinations(distinct, StoredFrames(store), [] {});
    AppendWeldedFrames(mesh, face_count, StoredCornerCounts(store), distinct);
}

}  // namespace

size_t ExpectedCombinations(size_t quads, size_t triangles) {
    return quads + triangles / 2 + (quads * 4 + triangles * 3) / 32 + 16;
}

// What the welding's tables take at most at once, as they follow each
// other: the numbering's table and small table of recent corners give their
// room to the grid and the classification, the combinations' sums are kept
// in their records; the corner lists of the combinations that match others,
// rare, are counted only by where they start.
size_t WeldingBytes(size_t corners, size_t expected) {
    const auto rounded = [](size_t bytes) { return WorkMemory::Rounded(bytes); };
    const size_t kept = rounded(corners * sizeof(uint32_t)) +
                        rounded(expected * sizeof(CornerAttributes));
    const size_t numbering = rounded((expected * 2 + 2) * sizeof(uint64_t)) +
                             rounded(RecentNumbers::SizeFor(corners) * 8);
    const size_t grid = AttributeGrid::BytesFor(expected) + rounded(expected);
    const size_t sums = rounded((expected + 1) * sizeof(uint32_t));
    return kept + (numbering > grid ? numbering : grid) + sums + 2 * WorkMemory::kAlignment;
}

void WeldCornersIndexed(sdk::IMesh& mesh, uint32_t face_count, const FaceFrameStore& store,
                        CornerReads&& reads) {
    CheckCornersWithinCornerLimit(store.CornerCount());
    DistinctCorners distinct = NumberCorners(
        mesh, face_count, StoredCornerCounts(store), reads,
        ExpectedCombinations(store.CornerCount()));
    reads.of_corner = Array<CornerRead>();
    WeldStoredCorners(mesh, face_count, store, distinct);
}

void WeldCornersFromReads(sdk::IMesh& mesh, uint32_t face_count, CornerReads&& reads,
                          WorkMemory& memory) {
    CheckCornersWithinCornerLimit(reads.of_corner.size());
    const Array<uint8_t>& counts = reads.corner_counts;
    const auto corners_of = [&counts](uint32_t face) { return uint32_t{counts[face]}; };
    const size_t expected = ExpectedCombinations(reads);
    // a mesh too small for the face pass to have reserved gets its block here
    memory.Reserve(WeldingBytes(reads.of_corner.size(), expected));
    DistinctCorners distinct =
        NumberCorners(mesh, face_count, corners_of, reads, expected, &memory);
    const auto for_each_frame = [&reads](auto&& visit) {
        ForEachFaceFrame(reads, [&](size_t first_corner, const FaceFrames& face) {
            for (uint32_t corner = 0; corner < face.corner_count; ++corner) {
                visit(first_corner + corner, face.tangents[corner], face.binormals[corner]);
            }
        });
    };
    // the frames are computed once more from the reads, which then go, all
    // but the faces' corner counts
    WeldCombinations(
        distinct, for_each_frame, [&reads] { reads.of_corner = Array<CornerRead>(); },
        &memory);
    AppendWeldedFrames(mesh, face_count, corners_of, distinct);
}

}  // namespace velbrook
