// The indexed welding pass against the all-pairs pass, bit for bit, on
// random meshes built to land many attribute differences exactly on, just
// inside and just outside the tolerance, among NaN, infinite, huge and
// denormal values, duplicate corners and chains of corners that match their
// neighbours but not each other.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/memory_mesh.h"
#include "runtime/failure.h"
#include "tangents/corner_match.h"
#include "tangents/face_frame_store.h"
#include "tangents/face_pass.h"
#include "tangents/weld_corners.h"
#include "tangents/weld_corners_for_mesh.h"
#include "tangents/weld_corners_indexed.h"
#include "test_support/separate_passes.h"
#include "tests/bits.h"

namespace {

using QuarvelC_SDK_105::FaceIndices;
using QuarvelC_SDK_105::TexCoord;
using QuarvelC_SDK_105::Vec3;
using velbrook::FaceFrameStore;

// Random attribute values that crowd around a few anchors per mesh.
class ValueSource {
public:
    explicit ValueSource(std::uint32_t seed) : random_(seed) {
        for (float& anchor : anchors_) {
            anchor = PickAnchor();
        }
    }

    // A value of its own, mostly one of the mesh's anchors.
    float Base() {
        const std::uint32_t roll = Below(300);
        if (roll == 0) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (roll == 1) {
            return Below(2) == 0 ? INFINITY : -INFINITY;
        }
        return anchors_[Below(kAnchorCount)];
    }

    // The base moved by up to two steps of about one tolerance, the step
    // itself nudged by a float step either way, so that neighbours land
    // exactly on, just inside and just outside the tolerance.
    float Near(float base) {
        const std::uint32_t nudge = Below(3);
        float step = velbrook::WeldTolerance;
        if (nudge == 1) {
            step = std::nextafter(step, 0.0f);
        } else if (nudge == 2) {
            step = std::nextafter(step, 1.0f);
        }
        const auto steps = static_cast<float>(static_cast<int>(Below(5)) - 2);
        return Below(3) == 0 ? base : base + steps * step;
    }

    std::uint32_t Below(std::uint32_t limit) {
        return std::uniform_int_distribution<std::uint32_t>(0, limit - 1)(random_);
    }

    float Frame() {
        if (Below(1000) == 0) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        const float magnitude = std::ldexp(1.0f, static_cast<int>(Below(21)) - 10);
        return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random_) * magnitude;
    }

private:
    static constexpr std::size_t kAnchorCount = 3;

    float PickAnchor() {
        static const float kAnchors[] = {
            0.0f,
            -0.0f,
            1.0f,
            -1.0f,
            0.5f,
            0.1f,
            127.99999f,            // a float step below 128 is within the tolerance
            255.99998f,
            1048576.0f,            // from here on only equal values match
            1048575.94f,           // the float just below
            3.0e38f,               // differences overflow to infinity
            -3.0e38f,
            1.0e-40f,              // denormal
            1.17549435e-38f,       // the smallest normal float
            (3.0f - 0.381966f) / 256.0f,   // on a cell boundary of the grid
            (-7.0f - 0.381966f) / 256.0f,
        };
        const std::uint32_t pick = Below(std::size(kAnchors) + 1);
        if (pick == std::size(kAnchors)) {
            return std::uniform_real_distribution<float>(-2.0f, 2.0f)(random_);
        }
        return kAnchors[pick];
    }

    std::mt19937 random_;
    float anchors_[kAnchorCount]{};
};

struct RandomMesh {
    host::MeshData data;
    FaceFrameStore store;
};

// Faces of three or four corners drawn from pools smaller than the corner
// count, so corners share vertices; some pool entries are bit-identical
// copies of others at another index.
RandomMesh MakeRandomMesh(std::uint32_t seed, std::uint32_t face_count) {
    ValueSource values(seed);
    RandomMesh mesh;
    // a few base corners per mesh, every vertex near one of them
    std::vector<std::array<float, 8>> bases(1 + face_count / 4);
    for (auto& base : bases) {
        for (float& component : base) {
            component = values.Base();
        }
    }
    const std::uint32_t pool = 1 + face_count * (1 + values.Below(3));
    for (std::uint32_t i = 0; i < pool; ++i) {
        if (i > 0 && values.Below(8) == 0) {
            const std::uint32_t copy = values.Below(i);
            mesh.data.positions.push_back(mesh.data.positions[copy]);
            mesh.data.texcoords.push_back(mesh.data.texcoords[copy]);
            mesh.data.normals.push_back(mesh.data.normals[copy]);
            continue;
        }
        const auto& b = bases[values.Below(static_cast<std::uint32_t>(bases.size()))];
        mesh.data.positions.push_back({values.Near(b[0]), values.Near(b[1]), values.Near(b[2])});
        mesh.data.texcoords.push_back({values.Near(b[3]), values.Near(b[4])});
        mesh.data.normals.push_back({values.Near(b[5]), values.Near(b[6]), values.Near(b[7])});
    }
    mesh.store.Reserve(face_count);
    for (std::uint32_t face = 0; face < face_count; ++face) {
        const bool quad = values.Below(5) < 2;
        std::vector<std::uint32_t> position(quad ? 4 : 3);
        std::vector<std::uint32_t> texcoord(position.size());
        std::vector<std::uint32_t> normal(position.size());
        for (std::size_t corner = 0; corner < position.size(); ++corner) {
            position[corner] = values.Below(pool);
            // mostly the same vertex for all three, sometimes a seam
            const bool seam = values.Below(4) == 0;
            texcoord[corner] = seam ? values.Below(pool) : position[corner];
            normal[corner] = seam ? values.Below(pool) : position[corner];
        }
        mesh.data.face_position_indices.push_back(host::MakeFaceIndices(position));
        mesh.data.face_texcoord_indices.push_back(host::MakeFaceIndices(texcoord));
        mesh.data.face_normal_indices.push_back(host::MakeFaceIndices(normal));
        Vec3 tangents[4];
        Vec3 binormals[4];
        for (std::size_t corner = 0; corner < 4; ++corner) {
            tangents[corner] = {values.Frame(), values.Frame(), values.Frame()};
            binormals[corner] = {values.Frame(), values.Frame(), values.Frame()};
        }
        if (quad) {
            mesh.store.AddFace(tangents, binormals);
        } else {
            const Vec3 t[3] = {tangents[0], tangents[1], tangents[2]};
            const Vec3 b[3] = {binormals[0], binormals[1], binormals[2]};
            mesh.store.AddFace(t, b);
        }
    }
    return mesh;
}

template <typename Record>
bool SameBytes(const std::vector<Record>& a, const std::vector<Record>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

// The first corner whose tangent or binormal differs, for the failure text.
std::string FirstDifference(const host::MeshOutput& all_pairs, const host::MeshOutput& indexed) {
    if (all_pairs.tangents.size() != indexed.tangents.size()) {
        return "tangent counts " + std::to_string(all_pairs.tangents.size()) + " and " +
               std::to_string(indexed.tangents.size());
    }
    for (std::size_t corner = 0; corner < all_pairs.tangents.size(); ++corner) {
        if (!SameBytes(std::vector<Vec3>{all_pairs.tangents[corner]},
                       std::vector<Vec3>{indexed.tangents[corner]}) ||
            !SameBytes(std::vector<Vec3>{all_pairs.binormals[corner]},
                       std::vector<Vec3>{indexed.binormals[corner]})) {
            return "corner " + std::to_string(corner) + ": tangent " +
                   testing_bits::Describe(all_pairs.tangents[corner]) + " against " +
                   testing_bits::Describe(indexed.tangents[corner]);
        }
    }
    return "the index records";
}

// What the face pass reads of the mesh, for the indexed pass; the frames it
// computes are set aside for the test's own.
velbrook::CornerReads ReadsOf(const host::MeshData& data) {
    host::MemoryMesh mesh(data);
    velbrook::FaceFrameStore computed;
    velbrook::CornerReads reads;
    velbrook::BuildFaceFrames(mesh, mesh.GetNumFaces(), computed, reads);
    return reads;
}

::testing::AssertionResult BothPassesAgree(const host::MeshData& data,
                                           const FaceFrameStore& store) {
    host::MemoryMesh all_pairs(data);
    host::MemoryMesh indexed(data);
    const auto face_count = static_cast<std::uint32_t>(data.face_position_indices.size());
    velbrook::WeldCorners(all_pairs, face_count, store);
    velbrook::WeldCornersIndexed(indexed, face_count, store, ReadsOf(data));
    const host::MeshOutput& a = all_pairs.output();
    const host::MeshOutput& b = indexed.output();
    if (SameBytes(a.tangents, b.tangents) && SameBytes(a.binormals, b.binormals) &&
        SameBytes(a.face_tangent_indices, b.face_tangent_indices) &&
        SameBytes(a.face_binormal_indices, b.face_binormal_indices)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "first difference: " << FirstDifference(a, b);
}

// Many of them around the corner count at which the run switches passes.
TEST(WeldDifferential, SmallRandomMeshesWeldTheSameInBothPasses) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        const RandomMesh mesh = MakeRandomMesh(seed, 1 + seed % 100);
        ASSERT_TRUE(BothPassesAgree(mesh.data, mesh.store)) << "seed " << seed;
    }
}

// Above the corner count at which the run switches to the indexed pass.
TEST(WeldDifferential, LargeRandomMeshesWeldTheSameInBothPasses) {
    for (std::uint32_t seed = 1001; seed <= 1016; ++seed) {
        const RandomMesh mesh = MakeRandomMesh(seed, 200 + (seed % 4) * 30);
        ASSERT_GT(mesh.store.CornerCount(), velbrook::kAllPairsCornerLimit);
        ASSERT_TRUE(BothPassesAgree(mesh.data, mesh.store)) << "seed " << seed;
    }
}

// Many distinct corners within the tolerance of each other, a chain that
// is not transitive, and values at the edges of the grid's cells.
TEST(WeldDifferential, CrowdedAndChainedCornersWeldTheSame) {
    const float t = velbrook::WeldTolerance;
    const float steps[] = {0.0f, t * 0.25f, t * 0.5f, t, t * 1.5f, t * 2.0f, t * 3.0f,
                           std::nextafter(t, 0.0f), std::nextafter(t, 1.0f)};
    const float bases[] = {0.0f,        1.0f, -0.5f, (1.0f - 0.381966f) / 256.0f,
                           127.99999f, 1048575.94f};
    RandomMesh mesh;
    std::uint32_t vertex = 0;
    std::vector<std::uint32_t> corners;
    for (const float base : bases) {
        for (const float x : steps) {
            for (const float y : steps) {
                mesh.data.positions.push_back({base + x, base - y, base});
                mesh.data.texcoords.push_back({x, y});
                mesh.data.normals.push_back({0.0f, -0.0f, 1.0f - y});
                corners.push_back(vertex++);
            }
        }
    }
    ValueSource frames(7);
    for (std::size_t first = 0; first + 2 < corners.size(); first += 3) {
        mesh.data.face_position_indices.push_back(
            host::MakeFaceIndices({corners[first], corners[first + 1], corners[first + 2]}));
        Vec3 tangents[3];
        Vec3 binormals[3];
        for (int corner = 0; corner < 3; ++corner) {
            tangents[corner] = {frames.Frame(), frames.Frame(), frames.Frame()};
            binormals[corner] = {frames.Frame(), frames.Frame(), frames.Frame()};
        }
        mesh.store.AddFace(tangents, binormals);
    }
    mesh.data.face_texcoord_indices = mesh.data.face_position_indices;
    mesh.data.face_normal_indices = mesh.data.face_position_indices;
    EXPECT_TRUE(BothPassesAgree(mesh.data, mesh.store));
}

// The all-pairs pass stops at a face whose corner count has changed since
// the face pass; the indexed pass asks only for the normal records, takes
// the corner counts from the store and welds what the face pass read.
TEST(WeldIndexed, FaceWhoseCornerCountChangedIsNotReadPastItsStoredCorners) {
    RandomMesh mesh = MakeRandomMesh(5, 200);
    const velbrook::CornerReads reads = ReadsOf(mesh.data);
    host::MemoryMesh unchanged(mesh.data);
    velbrook::WeldCorners(unchanged, 200, mesh.store);

    const std::uint32_t changed = 150;
    mesh.data.face_position_indices[changed].entries[0] ^= 1u;
    const std::uint32_t now = 7 - mesh.store.CornerCount(changed);
    const std::string expected = "face 150 has " + std::to_string(now) + " corners now but had " +
                                 std::to_string(mesh.store.CornerCount(changed)) +
                                 " when its frames were computed";
    host::MemoryMesh all_pairs(mesh.data);
    try {
        velbrook::WeldCorners(all_pairs, 200, mesh.store);
        ADD_FAILURE() << "no error";
    } catch (const velbrook::Failure& error) {
        EXPECT_EQ(error.what(), expected);
    }
    EXPECT_TRUE(all_pairs.output().tangents.empty());
    EXPECT_TRUE(all_pairs.output().face_tangent_indices.empty());

    host::MemoryMesh indexed(mesh.data);
    test_support::WeldCornersIndexed(indexed, 200, mesh.store, reads);
    EXPECT_TRUE(SameBytes(indexed.output().tangents, unchanged.output().tangents));
    EXPECT_TRUE(SameBytes(indexed.output().binormals, unchanged.output().binormals));
    EXPECT_TRUE(SameBytes(indexed.output().face_tangent_indices,
                          unchanged.output().face_tangent_indices));
    EXPECT_EQ(indexed.count(host::MeshOperation::GetFacePositionIndices), 0u);
}

}  // namespace
