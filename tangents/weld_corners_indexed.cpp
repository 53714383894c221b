#include "tangents/weld_corners_indexed.h"

#include <stdint.h>

#include "math/normalize.h"
#include "runtime/algorithms.h"
#include "runtime/array.h"
#include "runtime/bits.h"
#include "runtime/failure.h"
#include "runtime/fixed_array.h"
#include "math/vec3_ops.h"
#include "tangents/attribute_grid.h"
#include "tangents/corner_match.h"
#include "tangents/weld_face_records.h"

namespace velbrook {

namespace {

using AttributeBits = FixedArray<uint64_t, 4>;

AttributeBits BitsOf(const CornerAttributes& attributes) {
    return BitCast<AttributeBits>(attributes);
}

// The corners of the mesh, each as a number into a list of the distinct
// attribute combinations (identical to the bit), numbered in the order they
// first appear.  Corners near each other in scan order then mostly have
// numbers near each other, so the tables indexed by these numbers are read
// almost in order.
struct DistinctCorners {
    Array<CornerAttributes> attributes;
    Array<uint32_t> of_corner;
};

struct CornerIndices {
    uint32_t position;
    uint32_t texcoord;
    uint32_t normal;

    bool operator==(const CornerIndices&) const = default;
};

// Numbers attribute combinations as they come, by an open-addressing table
// over their bits.  The table starts small and doubles as combinations come
// in, since most meshes share each vertex among several corners: a table
// sized for every corner would be several times larger than needed, and
// each look into it a cache miss.
class DistinctNumbering {
public:
    DistinctNumbering(size_t corner_count, DistinctCorners& distinct)
        : slots_(BitCeil(corner_count / 8 + 1), kEmpty),
          mask_(slots_.size() - 1),
          distinct_(distinct) {
        distinct_.attributes.reserve(corner_count);
        distinct_.of_corner.reserve(corner_count);
    }

    // A corner whose three indices equal those of a recent corner mostly
    // has its attributes too; asking a small table first spares a look into
    // the large one.
    void Add(const CornerAttributes& corner, const CornerIndices& indices) {
        const AttributeBits bits = BitsOf(corner);
        RecentCorner& recent = recent_[indices.position % recent_.size()];
        if (recent.indices == indices && BitsOf(distinct_.attributes[recent.number]) == bits) {
            distinct_.of_corner.push_back(recent.number);
            return;
        }
        recent.indices = indices;
        recent.number = Number(corner, bits);
        distinct_.of_corner.push_back(recent.number);
    }

private:
    static constexpr uint32_t kEmpty = UINT32_MAX;

    struct RecentCorner {
        // no face record holds an index this large, so it starts out empty
        CornerIndices indices{kEmpty, kEmpty, kEmpty};
        uint32_t number = 0;
    };

    uint32_t Number(const CornerAttributes& corner, const AttributeBits& bits) {
        size_t slot = HashOf(bits) & mask_;
        while (slots_[slot] != kEmpty) {
            const uint32_t known = slots_[slot];
            if (BitsOf(distinct_.attributes[known]) == bits) {
                return known;
            }
            slot = (slot + 1) & mask_;
        }
        const auto number = static_cast<uint32_t>(distinct_.attributes.size());
        slots_[slot] = number;
        distinct_.attributes.push_back(corner);
        // at most two thirds full, so a search stays short
        if ((distinct_.attributes.size() + 1) * 3 > slots_.size() * 2) {
            Grow();
        }
        return number;
    }

    void Grow() {
        slots_.assign(slots_.size() * 2, kEmpty);
        mask_ = slots_.size() - 1;
        for (uint32_t known = 0; known < distinct_.attributes.size(); ++known) {
            size_t slot = HashOf(BitsOf(distinct_.attributes[known])) & mask_;
            while (slots_[slot] != kEmpty) {
                slot = (slot + 1) & mask_;
            }
            slots_[slot] = known;
        }
    }

    static size_t HashOf(const AttributeBits& bits) {
        uint64_t hash = bits[0];
        for (size_t word = 1; word < bits.size(); ++word) {
            hash = (hash ^ (hash >> 29)) * 0xBF58476D1CE4E5B9ull + bits[word];
        }
        hash ^= hash >> 32;
        hash *= 0x94D049BB133111EBull;
        hash ^= hash >> 29;
        return static_cast<size_t>(hash);
    }

    Array<uint32_t> slots_;
    size_t mask_;
    DistinctCorners& distinct_;
    FixedArray<RecentCorner, 1024> recent_{};
};

size_t StoredCornerCount(uint32_t face_count, const FaceFrameStore& store) {
    size_t corners = 0;
    for (uint32_t face = 0; face < face_count; ++face) {
        corners += store.CornerCount(face);
    }
    return corners;
}

// Every face's records, then its corners' position, texture coordinate and
// normal, each read once, faces and corners in order.
DistinctCorners ReadCorners(sdk::IMesh& mesh, uint32_t face_count,
                            const FaceFrameStore& store, size_t corner_count) {
    DistinctCorners distinct;
    {
        DistinctNumbering numbering(corner_count, distinct);
        for (uint32_t face = 0; face < face_count; ++face) {
            const FaceRecords records = ReadFaceRecords(mesh, face, store);
            const uint32_t corners = CornerCountOf(records.positions);
            for (uint32_t corner = 0; corner < corners; ++corner) {
                const CornerIndices indices{IndexAt(records.positions, corner),
                                            IndexAt(records.texcoords, corner),
                                            IndexAt(records.normals, corner)};
                numbering.Add({Position(mesh, indices.position),
                               TexCoordAt(mesh, indices.texcoord),
                               Normal(mesh, indices.normal)},
                              indices);
            }
        }
    }
    // a mesh of few distinct combinations gives back the room kept for all,
    // once the numbering table is gone
    if (distinct.attributes.size() <= corner_count / 2) {
        distinct.attributes.shrink_to_fit();
    }
    return distinct;
}

// The corners of each distinct combination, ascending: the corners of
// combination d are entries[starts[d]] .. entries[starts[d + 1] - 1].
struct CornerLists {
    Array<uint32_t> starts;
    Array<uint32_t> entries;

    uint32_t CountOf(uint32_t distinct) const {
        return starts[distinct + size_t{1}] - starts[distinct];
    }
};

CornerLists ListCorners(const DistinctCorners& distinct) {
    const size_t count = distinct.attributes.size();
    CornerLists lists;
    lists.starts.assign(count + 1, 0);
    for (const uint32_t of : distinct.of_corner) {
        ++lists.starts[of + size_t{1}];
    }
    for (size_t d = 0; d < count; ++d) {
        lists.starts[d + 1] += lists.starts[d];
    }
    lists.entries.resize(distinct.of_corner.size());
    for (size_t corner = 0; corner < distinct.of_corner.size(); ++corner) {
        lists.entries[lists.starts[distinct.of_corner[corner]]++] =
            static_cast<uint32_t>(corner);
    }
    for (size_t d = count; d > 0; --d) {
        lists.starts[d] = lists.starts[d - 1];
    }
    lists.starts[0] = 0;
    return lists;
}

struct WeldedFrame {
    Vec3 tangent{0.0f, 0.0f, 0.0f};
    Vec3 binormal{0.0f, 0.0f, 0.0f};
};

// Finds the match set of a distinct combination and adds up the stored
// frames of its corners in scan order, exactly as the all-pairs pass does.
class FrameWelder {
public:
    FrameWelder(const DistinctCorners& distinct, const CornerLists& lists,
                const AttributeGrid& grid, const FaceFrameStore& store)
        : distinct_(distinct), lists_(lists), grid_(grid), store_(store) {}

    WeldedFrame Weld(uint32_t reference_number) {
        WeldedFrame frame;
        const CornerAttributes& reference = distinct_.attributes[reference_number];
        // a NaN or infinite component matches nothing, so the sums stay zero
        if (!IsFinite(reference)) {
            return frame;
        }
        matches_.clear();
        grid_.ForEachCandidate(reference, [&](uint32_t candidate) {
            if (CornersMatch(reference, distinct_.attributes[candidate])) {
                matches_.push_back(candidate);
            }
        });
        if (matches_.size() > 1 && !AttributeGrid::SearchesOneCell(reference)) {
            Sort(matches_.begin(), matches_.end());
            matches_.erase(Unique(matches_.begin(), matches_.end()), matches_.end());
        }
        if (matches_.size() == 1) {
            // only its own corners, already ascending
            AddCorners(lists_.starts[reference_number], lists_.starts[reference_number + 1],
                       lists_.entries.data(), frame);
        } else if (EachHasOneCorner(matches_)) {
            // numbered by first appearance, lone corners ascend with their
            // numbers: no list of corners to gather and sort, which for a
            // crowd of distinct corners would hold them all
            for (const uint32_t match : matches_) {
                AddCorners(lists_.starts[match], lists_.starts[match] + 1, lists_.entries.data(),
                           frame);
            }
        } else {
            corners_.clear();
            for (const uint32_t match : matches_) {
                corners_.insert(corners_.end(), lists_.entries.begin() + lists_.starts[match],
                                lists_.entries.begin() + lists_.starts[match + size_t{1}]);
            }
            Sort(corners_.begin(), corners_.end());
            AddCorners(0, static_cast<uint32_t>(corners_.size()), corners_.data(), frame);
        }
        Normalize(frame.tangent);
        Normalize(frame.binormal);
        return frame;
    }

private:
    bool EachHasOneCorner(const Array<uint32_t>& matches) const {
        return AllOf(matches.begin(), matches.end(),
                           [&](uint32_t match) { return lists_.CountOf(match) == 1; });
    }

    void AddCorners(uint32_t begin, uint32_t end, const uint32_t* corners,
                    WeldedFrame& frame) const {
        for (uint32_t at = begin; at < end; ++at) {
            Accumulate(frame.tangent, store_.TangentAt(corners[at]));
            Accumulate(frame.binormal, store_.BinormalAt(corners[at]));
        }
    }

    const DistinctCorners& distinct_;
    const CornerLists& lists_;
    const AttributeGrid& grid_;
    const FaceFrameStore& store_;
    Array<uint32_t> matches_;
    Array<uint32_t> corners_;
};

// The welded frame of each corner in scan order; a combination shared by
// several corners is welded at its first corner and kept for the others.
// One number per combination says which: a combination of one corner, one
// not welded yet, or where its kept frame is, so a corner costs one look
// into this table on the way, however scattered its combination's corners.
class CornerFrames {
public:
    CornerFrames(const DistinctCorners& distinct, const CornerLists& lists,
                 const AttributeGrid& grid, const FaceFrameStore& store)
        : distinct_(distinct), welder_(distinct, lists, grid, store) {
        const auto count = static_cast<uint32_t>(distinct.attributes.size());
        kept_at_.resize(count);
        size_t shared = 0;
        for (uint32_t d = 0; d < count; ++d) {
            const bool alone = lists.CountOf(d) == 1;
            kept_at_[d] = alone ? kAlone : kNotYetWelded;
            shared += alone ? 0 : 1;
        }
        kept_.reserve(shared);
    }

    WeldedFrame Of(uint32_t corner) {
        const uint32_t d = distinct_.of_corner[corner];
        uint32_t& kept_at = kept_at_[d];
        if (kept_at == kAlone) {
            return welder_.Weld(d);
        }
        // corners come in scan order, so this is the combination's first
        if (kept_at == kNotYetWelded) {
            kept_at = static_cast<uint32_t>(kept_.size());
            kept_.push_back(welder_.Weld(d));
        }
        return kept_[kept_at];
    }

private:
    static constexpr uint32_t kAlone = UINT32_MAX;
    static constexpr uint32_t kNotYetWelded = kAlone - 1;

    const DistinctCorners& distinct_;
    FrameWelder welder_;
    Array<WeldedFrame> kept_;
    Array<uint32_t> kept_at_;
};

}  // namespace

void WeldCornersIndexed(sdk::IMesh& mesh, uint32_t face_count, const FaceFrameStore& store) {
    const size_t corner_count = StoredCornerCount(face_count, store);
    if (corner_count > UINT32_MAX) {
        throw Failure("too many face corners to weld");
    }
    const DistinctCorners distinct = ReadCorners(mesh, face_count, store, corner_count);
    const AttributeGrid grid(distinct.attributes);
    const CornerLists lists = ListCorners(distinct);
    CornerFrames frames(distinct, lists, grid, store);

    uint32_t running_index = 0;
    for (uint32_t face = 0; face < face_count; ++face) {
        const uint32_t corners = store.CornerCount(face);
        // entry 0 keeps the quad flag; a triangle's entry 3 stays 0
        sdk::FaceIndices output{{corners == 4 ? 1u : 0u, 0u, 0u, 0u}};
        for (uint32_t corner = 0; corner < corners; ++corner) {
            const WeldedFrame frame = frames.Of(running_index);
            mesh.AddTangent(&frame.tangent);
            mesh.AddBinormal(&frame.binormal);
            output.entries[corner] = (running_index << 1) | (output.entries[corner] & 1u);
            ++running_index;
        }
        mesh.AddFaceTangentIndices(&output);
        mesh.AddFaceBinormalIndices(&output);
    }
}

}  // namespace velbrook
