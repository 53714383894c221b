// Calculate on meshes above the all-pairs limit, where the run welds through
// the grid: the same output as the all-pairs pass, each record read once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/memory_mesh.h"
#include "host/reporters.h"
#include "tangents/face_frame_store.h"
#include "tangents/weld_corners.h"
#include "tangents/weld_corners_for_mesh.h"
#include "test_support/module_under_test.h"
#include "test_support/separate_passes.h"

namespace {

using host::MeshCall;
using host::MeshOperation;

constexpr std::uint32_t kSide = 16;  // 16 x 16 quads, 1024 corners

// A wavy grid of quads sharing their vertices, with a seam down the middle
// whose two sides lie a little less than the tolerance apart.
host::MeshData WavyGrid() {
    host::MeshData data;
    const float seam_gap = 0.6e-5f;
    for (std::uint32_t y = 0; y <= kSide; ++y) {
        for (std::uint32_t x = 0; x <= kSide + 1; ++x) {
            const std::uint32_t column = x <= kSide / 2 ? x : x - 1;
            const float u = static_cast<float>(column) / kSide;
            const float v = static_cast<float>(y) / kSide;
            const float gap = x > kSide / 2 ? seam_gap : 0.0f;
            data.positions.push_back({u + gap, v, 0.1f * u * v});
            data.texcoords.push_back({u, v + gap});
            data.normals.push_back({0.0f, -0.1f * u, 1.0f});
        }
    }
    const std::uint32_t row = kSide + 2;
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x <= kSide; ++x) {
            if (x == kSide / 2) {
                continue;  // the seam: columns kSide/2 and kSide/2 + 1 coincide
            }
            const std::uint32_t a = y * row + x;
            const std::vector<std::uint32_t> corners = {a, a + 1, a + row + 1, a + row};
            const auto record = host::MakeFaceIndices(corners);
            data.face_position_indices.push_back(record);
            data.face_texcoord_indices.push_back(record);
            data.face_normal_indices.push_back(record);
        }
    }
    return data;
}

template <typename Record>
bool SameBytes(const std::vector<Record>& a, const std::vector<Record>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0;
}

class LargeMesh : public ::testing::Test {
protected:
    void Calculate() {
        EXPECT_EQ(testing_module::Calculator().Calculate(&mesh_, nullptr, &errors_, nullptr),
                  1.0f);
    }

    host::MemoryMesh mesh_{WavyGrid()};
    host::RecordingErrorReporter errors_;
};

TEST_F(LargeMesh, WeldsExactlyAsTheAllPairsPass) {
    host::MemoryMesh reference(WavyGrid());
    const std::uint32_t faces = reference.GetNumFaces();
    velbrook::FaceFrameStore store;
    test_support::BuildFaceFrames(reference, faces, store);
    ASSERT_GT(store.CornerCount(), velbrook::kAllPairsCornerLimit);
    velbrook::WeldCorners(reference, faces, store);

    Calculate();
    EXPECT_TRUE(errors_.errors().empty());
    const host::MeshOutput& got = mesh_.output();
    const host::MeshOutput& expected = reference.output();
    EXPECT_TRUE(SameBytes(got.tangents, expected.tangents));
    EXPECT_TRUE(SameBytes(got.binormals, expected.binormals));
    EXPECT_TRUE(SameBytes(got.face_tangent_indices, expected.face_tangent_indices));
    EXPECT_TRUE(SameBytes(got.face_binormal_indices, expected.face_binormal_indices));
}

// The face pass reads positions and texture coordinates (a quad's corners 0
// and 2 twice); the welding pass reads only the normal records and the
// normals, each once, and nothing after that.
TEST_F(LargeMesh, WeldingReadsEveryRecordOnce) {
    Calculate();
    const std::uint64_t faces = mesh_.data().face_position_indices.size();
    const std::uint64_t corners = faces * 4;
    EXPECT_EQ(mesh_.count(MeshOperation::GetFacePositionIndices), faces);
    EXPECT_EQ(mesh_.count(MeshOperation::GetFaceTexCoordIndices), faces);
    EXPECT_EQ(mesh_.count(MeshOperation::GetFaceNormalIndices), faces);
    EXPECT_EQ(mesh_.count(MeshOperation::GetPosition), faces * 6);
    EXPECT_EQ(mesh_.count(MeshOperation::GetTexCoord), faces * 6);
    EXPECT_EQ(mesh_.count(MeshOperation::GetNormal), corners);
    EXPECT_EQ(mesh_.count(MeshOperation::AddTangent), corners);
    EXPECT_EQ(mesh_.count(MeshOperation::AddFaceBinormalIndices), faces);
}

// A host whose last face turns into a triangle once welding has begun,
// against its promise: the welding pass does not read the position records
// again, takes every face's corner count from what the face pass stored, and
// so appends what it would have for the unchanged mesh.
TEST_F(LargeMesh, FaceThatChangesItsCornerCountIsNotReadPastItsStoredCorners) {
    host::MemoryMesh unchanged(WavyGrid());
    EXPECT_EQ(testing_module::Calculator().Calculate(&unchanged, nullptr, &errors_, nullptr),
              1.0f);
    const std::uint32_t last = static_cast<std::uint32_t>(
        mesh_.data().face_position_indices.size() - 1);
    mesh_.set_hook([&](const MeshCall& call) {
        if (call.operation == MeshOperation::GetNormal) {
            mesh_.data().face_position_indices[last].entries[0] &= ~1u;
        }
    });
    Calculate();
    EXPECT_TRUE(errors_.errors().empty());
    EXPECT_TRUE(SameBytes(mesh_.output().tangents, unchanged.output().tangents));
    EXPECT_TRUE(SameBytes(mesh_.output().face_tangent_indices,
                          unchanged.output().face_tangent_indices));
}

}  // namespace
