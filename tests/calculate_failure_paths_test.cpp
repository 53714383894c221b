// Calculate on every way out: each kind of exception thrown by each host call
// of a run, by each progress report, and by the error reporter itself, over
// a mesh small enough for the all-pairs welding pass and one that takes the
// indexed pass.  In the sanitizer build and under valgrind these runs also
// show that no path leaks or touches released memory.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/memory_mesh.h"
#include "host/reporters.h"
#include "tangents/attribute_grid.h"
#include "tangents/corner_match.h"
#include "tangents/weld_corners_for_mesh.h"
#include "test_support/module_under_test.h"
#include "tests/bits.h"
#include "tests/throwers.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using testing_bits::Bits;
using testing_throwers::Thrower;
using testing_throwers::Throwers;

// A quad and a triangle sharing an edge: both passes, quad splitting and
// welding across faces all take part.
host::MeshData QuadAndTriangle() {
    host::MemoryMesh builder;
    host::MeshData& data = builder.data();
    data.name = u"failing";
    data.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    data.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}};
    data.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    builder.AddFace({0, 1, 2, 3});
    builder.AddFace({1, 4, 2});
    return data;
}
constexpr std::size_t kCorners = 7;

// Enough corners for the indexed welding pass, with every kind of corner
// it sorts: grid vertices that four corners share to the bit (numbered from
// the table of recent corners), a strip beside the grid whose edge lies
// within the tolerance of the grid's edge (one match of one corner each, and
// matches of several corners), a pair of near corners at a grid cell's edge
// (searched in two cells), and a corner with a NaN (matching nothing).  The
// strip and the pair share one normal index across different positions, so
// the table of recent corners guesses wrong there.
host::MeshData SharedAndNearCorners() {
    host::MemoryMesh builder;
    host::MeshData& data = builder.data();
    data.name = u"indexed";
    // a 4 x 4 grid of vertices 0..15, three quads a side, with normals of
    // their own index
    for (std::uint32_t row = 0; row < 4; ++row) {
        for (std::uint32_t column = 0; column < 4; ++column) {
            const auto x = static_cast<float>(column);
            const auto y = static_cast<float>(row);
            data.positions.push_back({x, y, 0.05f * x * y});
            data.texcoords.push_back({x / 3, y / 3});
            data.normals.push_back({0, 0, 1});
        }
    }
    for (std::uint32_t row = 0; row < 3; ++row) {
        for (std::uint32_t column = 0; column < 3; ++column) {
            const std::uint32_t corner = row * 4 + column;
            builder.AddFace({corner, corner + 1, corner + 5, corner + 4});
        }
    }
    // every further corner has vertices of its own and normal 16
    const std::uint32_t shared_normal = static_cast<std::uint32_t>(data.normals.size());
    data.normals.push_back({0, 0, 1});
    const auto add_face = [&](const std::vector<std::pair<sdk::Vec3, sdk::TexCoord>>& corners) {
        sdk::FaceIndices face{};
        for (std::uint32_t corner = 0; corner < corners.size(); ++corner) {
            const auto index = static_cast<std::uint32_t>(data.positions.size());
            data.positions.push_back(corners[corner].first);
            data.texcoords.push_back(corners[corner].second);
            face.entries[corner] = index << 1;
        }
        face.entries[0] |= corners.size() == 4 ? 1u : 0u;
        data.face_position_indices.push_back(face);
        data.face_texcoord_indices.push_back(face);
        sdk::FaceIndices normals = face;
        for (std::uint32_t corner = 0; corner < corners.size(); ++corner) {
            normals.entries[corner] = (shared_normal << 1) | (face.entries[corner] & 1u);
        }
        data.face_normal_indices.push_back(normals);
    };
    // the strip: two quads right of the grid, their left edge 1e-6 off the
    // grid's right edge (x = 3), on the grid's heights and texture
    // coordinates there
    const float near_three = 3.000001f;
    for (std::uint32_t row = 0; row < 2; ++row) {
        const auto y = static_cast<float>(row);
        add_face({{{near_three, y, 0.15f * y}, {1, y / 3}},
                  {{4, y, 0.2f * y}, {4.0f / 3, y / 3}},
                  {{4, y + 1, 0.2f * (y + 1)}, {4.0f / 3, (y + 1) / 3}},
                  {{near_three, y + 1, 0.15f * (y + 1)}, {1, (y + 1) / 3}}});
    }
    // two triangles touching at corners 4e-6 apart, just inside a cell edge
    add_face({{{2.0024f, 5, 0}, {0.5f, 0.5f}},
              {{3, 5, 0}, {1, 0.5f}},
              {{2.5f, 6, 0}, {0.75f, 1}}});
    add_face({{{2.002404f, 5, 0}, {0.5f, 0.5f}},
              {{2.5f, 4, 0}, {0.75f, 0}},
              {{3, 4.5f, 0}, {1, 0.25f}}});
    // a triangle with a NaN coordinate
    add_face({{{std::nanf(""), 7, 0}, {0, 0}}, {{1, 7, 0}, {1, 0}}, {{0, 8, 0}, {0, 1}}});
    return data;
}
constexpr std::size_t kSharedAndNearCorners = 9 * 4 + 2 * 4 + 3 * 3;

// What makes SharedAndNearCorners take every branch of the indexed pass,
// checked on the mesh itself.
TEST(CalculateFailurePaths, TheSharedAndNearMeshReachesEveryStageOfTheIndexedPass) {
    const host::MeshData data = SharedAndNearCorners();
    std::vector<velbrook::CornerAttributes> corners;
    for (std::size_t face = 0; face < data.face_position_indices.size(); ++face) {
        const std::uint32_t count = (data.face_position_indices[face].entries[0] & 1u) != 0 ? 4 : 3;
        for (std::uint32_t corner = 0; corner < count; ++corner) {
            const auto at = [&](const std::vector<sdk::FaceIndices>& faces) {
                return faces[face].entries[corner] >> 1;
            };
            corners.push_back({data.positions[at(data.face_position_indices)],
                               data.texcoords[at(data.face_texcoord_indices)],
                               data.normals[at(data.face_normal_indices)]});
        }
    }
    ASSERT_EQ(corners.size(), kSharedAndNearCorners);
    EXPECT_GT(corners.size(), velbrook::kAllPairsCornerLimit);

    std::size_t finite = 0, two_cell_searches = 0, near_not_equal = 0;
    for (const velbrook::CornerAttributes& a : corners) {
        if (!velbrook::IsFinite(a)) {
            continue;
        }
        ++finite;
        two_cell_searches += velbrook::AttributeGrid::SearchesOneCell(a) ? 0 : 1;
        for (const velbrook::CornerAttributes& b : corners) {
            using Words = std::array<std::uint32_t, 8>;
            const bool equal = std::bit_cast<Words>(a) == std::bit_cast<Words>(b);
            near_not_equal += !equal && velbrook::CornersMatch(a, b) ? 1 : 0;
        }
    }
    EXPECT_EQ(finite, kSharedAndNearCorners - 1) << "one corner with a NaN";
    EXPECT_GE(two_cell_searches, 2u);
    EXPECT_GE(near_not_equal, 2 * 4u) << "the strip's and the pair's near corners";
}

// The host objects of one run, with the order of reports kept: 'p' for a
// progress report, 'e' for an error report.
struct HostRun {
    explicit HostRun(const host::MeshData& data = QuadAndTriangle()) : mesh(data) {
        progress.set_hook([this](const host::ProgressReport&) { events += 'p'; });
        errors.set_hook([this](const std::string&) { events += 'e'; });
    }

    host::MemoryMesh mesh;
    host::RecordingProgressReporter progress;
    host::RecordingErrorReporter errors;
    std::string events;
    std::size_t mesh_calls = 0;

    float Calculate(bool with_progress) {
        return testing_module::Calculator().Calculate(&mesh, nullptr, &errors,
                                                      with_progress ? &progress : nullptr);
    }
};

std::size_t MeshCallsOfACompleteRun(const host::MeshData& data, std::size_t corners) {
    HostRun run(data);
    run.mesh.set_recording(true);
    run.Calculate(true);
    EXPECT_TRUE(run.errors.errors().empty());
    EXPECT_EQ(run.mesh.output().tangents.size(), corners);
    return run.mesh.calls().size();
}

// A mesh and its corner count: the small one takes the all-pairs welding
// pass, the larger one the indexed pass.
struct FailingMesh {
    const char* what;
    host::MeshData (*make)();
    std::size_t corners;
};

void PrintTo(const FailingMesh& mesh, std::ostream* out) { *out << mesh.what; }

class EveryMeshCall : public ::testing::TestWithParam<FailingMesh> {};

TEST_P(EveryMeshCall, ThrowingAnythingIsReportedOnceAfterTheClosingReport) {
    const host::MeshData data = GetParam().make();
    const std::size_t calls = MeshCallsOfACompleteRun(data, GetParam().corners);
    ASSERT_GT(calls, 100u);
    for (const bool with_progress : {true, false}) {
        for (std::size_t failing_call = 0; failing_call < calls; ++failing_call) {
            for (const Thrower& thrower : Throwers()) {
                SCOPED_TRACE(::testing::Message() << thrower.kind << " at mesh call " << failing_call
                                                  << (with_progress ? "" : ", no progress reporter"));
                HostRun run(data);
                run.mesh.set_hook([&](const host::MeshCall&) {
                    if (run.mesh_calls++ == failing_call) {
                        thrower.raise();
                    }
                });
                EXPECT_EQ(Bits(run.Calculate(with_progress)), Bits(1.0f));
                EXPECT_EQ(run.errors.errors(), std::vector<std::string>{thrower.reported});
                EXPECT_EQ(run.mesh_calls, failing_call + 1) << "the mesh was used after it failed";
                if (with_progress) {
                    ASSERT_FALSE(run.progress.reports().empty());
                    EXPECT_EQ(run.progress.reports().back(), (host::ProgressReport{u"", 0}));
                    EXPECT_EQ(run.events.substr(run.events.size() - 2), "pe");
                } else {
                    EXPECT_EQ(run.events, "e");
                }
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    CalculateFailurePaths, EveryMeshCall,
    ::testing::Values(FailingMesh{"all_pairs_pass", QuadAndTriangle, kCorners},
                      FailingMesh{"indexed_pass", SharedAndNearCorners, kSharedAndNearCorners}),
    [](const ::testing::TestParamInfo<FailingMesh>& mesh) { return std::string(mesh.param.what); });

TEST(CalculateFailurePaths, AThrowingPercentReportFailsTheRunAndAThrowingClosingReportDoesNot) {
    for (std::size_t failing_report = 0; failing_report < 4; ++failing_report) {
        for (const Thrower& thrower : Throwers()) {
            SCOPED_TRACE(::testing::Message() << thrower.kind << " at report " << failing_report);
            HostRun run;
            std::size_t reports = 0;
            run.progress.set_hook([&](const host::ProgressReport&) {
                run.events += 'p';
                if (reports++ == failing_report) {
                    thrower.raise();
                }
            });
            EXPECT_EQ(Bits(run.Calculate(true)), Bits(1.0f));
            EXPECT_EQ(run.progress.reports().back(), (host::ProgressReport{u"", 0}));
            if (failing_report < 3) {
                EXPECT_EQ(run.errors.errors(), std::vector<std::string>{thrower.reported});
                EXPECT_EQ(run.events, std::string(failing_report + 2, 'p') + "e");
            } else {
                EXPECT_TRUE(run.errors.errors().empty());
                EXPECT_EQ(run.mesh.output().tangents.size(), kCorners);
                EXPECT_EQ(run.events, "pppp");
            }
        }
    }
}

TEST(CalculateFailurePaths, WhatTheErrorReporterThrowsLeavesCalculateAfterTheClosingReport) {
    for (const Thrower& thrower : Throwers()) {
        SCOPED_TRACE(thrower.kind);
        HostRun run;
        run.mesh.set_hook([](const host::MeshCall& call) {
            if (call.operation == host::MeshOperation::AddTangent && call.first == 3) {
                throw std::runtime_error("fourth tangent refused");
            }
        });
        run.errors.set_hook([&](const std::string&) {
            run.events += 'e';
            thrower.raise();
        });
        bool left = false;
        try {
            run.Calculate(true);
        } catch (...) {
            left = true;
        }
        EXPECT_TRUE(left);
        EXPECT_EQ(run.errors.errors(), std::vector<std::string>{"fourth tangent refused"});
        EXPECT_EQ(run.events, "pppe");
        // the mesh keeps what was appended before the failure
        EXPECT_EQ(run.mesh.output().tangents.size(), 3u);
    }
}

}  // namespace
