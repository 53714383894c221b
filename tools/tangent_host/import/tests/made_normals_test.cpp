// --normals: meshes a file stores no normals for are refused under keep, and
// get Assimp's smooth or flat normals otherwise; meshes with normals of their
// own are left exactly as they are, and quads stay quads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tangent_host/tests/tool_run.h"

namespace {

using tool_run::Example;
using tool_run::ParseTsv;
using tool_run::RunTool;
using tool_run::SummaryValue;
using tool_run::TestData;
using tool_run::WriteTempFile;

using Row = std::vector<std::string>;

constexpr std::size_t kPositionColumn = 3;
constexpr std::size_t kNormalColumn = 8;

std::string Triple(const Row& row, std::size_t first) {
    return row.at(first) + " " + row.at(first + 1) + " " + row.at(first + 2);
}

float Field(const Row& row, std::size_t column) {
    return std::strtof(row.at(column).c_str(), nullptr);
}

// The rows the tool writes for the file, header left out.
std::vector<Row> RowsOf(const std::string& file, const std::string& normals,
                        int exit_code = 0) {
    const auto result = RunTool({"--normals", normals, file, "-o", "-"});
    EXPECT_EQ(result.exit_code, exit_code) << result.err;
    std::vector<Row> rows = ParseTsv(result.out);
    if (!rows.empty()) {
        rows.erase(rows.begin());
    }
    return rows;
}

std::vector<Row> RowsOfMesh(const std::vector<Row>& rows, const std::string& mesh) {
    std::vector<Row> picked;
    for (const Row& row : rows) {
        if (row.at(0) == mesh) {
            picked.push_back(row);
        }
    }
    return picked;
}

TEST(KeptNormals, AMeshWithoutIsRefusedWithTheOptionNamed) {
    const std::string path = TestData("tilted_quad.obj");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{path}, std::vector<std::string>{"--normals", "keep", path}}) {
        const auto result = RunTool(arguments);
        EXPECT_EQ(result.exit_code, 2) << result.err;
        EXPECT_NE(result.err.find("tangent-host: error: " + path +
                                  ": mesh 'tilted' has no normals, not calculated (--normals "
                                  "smooth or --normals flat makes normals)\n"),
                  std::string::npos)
            << result.err;
    }
}

struct Making {
    std::string normals;          // the --normals value
    const char* tilted_normal;    // what tilted_quad.obj's corners get
};

void PrintTo(const Making& making, std::ostream* out) { *out << making.normals; }

class MadeNormals : public testing::TestWithParam<Making> {
protected:
    const std::string& Normals() const { return GetParam().normals; }
};

// Smooth or flat, the one face's normal is the normal of every corner.
TEST_P(MadeNormals, OfAFlatQuadAreItsFaceNormal) {
    const auto summary = RunTool({"--normals", Normals(), TestData("tilted_quad.obj")});
    ASSERT_EQ(summary.exit_code, 0) << summary.err;
    EXPECT_NE(summary.out.find("  tilted: faces 1 (0 triangles, 1 quads), 4 corners, 1 distinct "
                               "tangents, 0 zero frames, " +
                               Normals() + " normals made, "),
              std::string::npos)
        << summary.out;

    const auto rows = RowsOf(TestData("tilted_quad.obj"), Normals());
    ASSERT_EQ(rows.size(), 4u);
    for (const Row& row : rows) {
        EXPECT_EQ(Triple(row, kNormalColumn), GetParam().tilted_normal);
    }
}

// The meshes that have normals are not shown to Assimp's generator: their
// rows are those of a run that makes no normals, to the bit (on the mesh
// alone, as with keep the mixed file is refused and writes no rows).
TEST_P(MadeNormals, LeaveMeshesWithNormalsAsTheyAre) {
    const std::string mixed = TestData("normals_in_one_mesh.obj");
    const std::string text = tool_run::ReadFile(mixed);
    const std::string stored_alone =
        tool_run::WriteTempFile("stored_alone.obj", text.substr(0, text.find("o missing")));
    EXPECT_TRUE(RowsOf(mixed, "keep", 2).empty());
    const auto kept = RowsOf(stored_alone, "keep");
    const auto made = RowsOf(mixed, Normals());
    EXPECT_EQ(RowsOfMesh(made, "stored"), RowsOfMesh(kept, "stored"));
    ASSERT_EQ(RowsOfMesh(kept, "stored").size(), 4u);
    EXPECT_EQ(Triple(RowsOfMesh(kept, "stored")[0], kNormalColumn),
              "0 0.600000024 0.800000012");
    ASSERT_EQ(RowsOfMesh(made, "missing").size(), 3u);
    EXPECT_EQ(Triple(RowsOfMesh(made, "missing")[0], kNormalColumn), "0 0 1");

    const auto summary = RunTool({"--normals", Normals(), mixed});
    const std::size_t stored = summary.out.find("  stored: faces 1 (0 triangles, 1 quads)");
    ASSERT_NE(stored, std::string::npos) << summary.out;
    EXPECT_EQ(summary.out.substr(stored, summary.out.find('\n', stored) - stored)
                  .find("normals made"),
              std::string::npos)
        << summary.out;
    EXPECT_NE(summary.out.find("  missing: faces 1 (1 triangles, 0 quads), 3 corners, 1 distinct "
                               "tangents, 0 zero frames, " +
                               Normals() + " normals made, "),
              std::string::npos)
        << summary.out;

    EXPECT_EQ(RowsOf(Example("sphere.obj"), Normals()), RowsOf(Example("sphere.obj"), "keep"));
}

// The cube's corners are shared by its sides; they get a vertex per face
// corner, and the faces stay the six quads of the file, corners in order.
TEST_P(MadeNormals, KeepTheQuadsOfACubeWithSharedCorners) {
    const std::string cube = TestData("shared_cube.ply");
    const auto summary = RunTool({"--normals", Normals(), cube});
    ASSERT_EQ(summary.exit_code, 0) << summary.err;
    EXPECT_EQ(SummaryValue(summary.out, "faces"), "6 (0 triangles, 6 quads)");
    EXPECT_EQ(SummaryValue(summary.out, "corners"), "24");

    const auto rows = RowsOf(cube, Normals());
    ASSERT_EQ(rows.size(), 24u);
    const std::vector<std::string> first_side = {"-1 -1 1", "1 -1 1", "1 1 1", "-1 1 1"};
    for (std::size_t i = 0; i < first_side.size(); ++i) {
        EXPECT_EQ(Triple(rows[i], kPositionColumn), first_side[i]);
        EXPECT_EQ(rows[i][1], "0");
        EXPECT_EQ(rows[i][2], std::to_string(i));
    }
}

// The face normal, (first edge) x (last edge) scaled by the float reciprocal
// of its length, is (0, -1, 1) times the float nearest 1 / sqrt(2).  The
// smooth generator then normalises the sum of the unit normals at each
// position the same way; the squares of that float add up to just under 1,
// and the reciprocal of the root, just over 1, moves each component one
// float step up.
INSTANTIATE_TEST_SUITE_P(
    Normals, MadeNormals,
    testing::Values(Making{"smooth", "0 -0.707106829 0.707106829"},
                    Making{"flat", "0 -0.707106769 0.707106769"}),
    [](const auto& test_case) { return test_case.param.normals; });

// Assimp's smooth normal at a corner, with its default crease angle, is the
// normalised sum of the face normals of all sides meeting there: at the cube's
// corner (x, y, z) that is (x, y, z) / sqrt(3), whose components are the
// float nearest 1 / sqrt(3) with the corner's signs.
TEST(SmoothNormals, AtACubeCornerAreTheNormalisedSumOfItsSidesNormals) {
    const auto rows = RowsOf(TestData("shared_cube.ply"), "smooth");
    ASSERT_EQ(rows.size(), 24u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string expected;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const bool negative = Field(rows[i], kPositionColumn + axis) < 0.0f;
            expected += std::string(axis == 0 ? "" : " ") + (negative ? "-" : "") + "0.577350259";
        }
        EXPECT_EQ(Triple(rows[i], kNormalColumn), expected) << "row " << i;
    }
}

// Every corner takes its own side's normal, though the file shares each
// corner among three sides: the axis along which the side's four corners
// agree, pointing to where they lie.  (Compared by value: the sign of a zero
// component is the generator's own.)
TEST(FlatNormals, OfACubeWithSharedCornersAreEachSidesOwn) {
    const auto rows = RowsOf(TestData("shared_cube.ply"), "flat");
    ASSERT_EQ(rows.size(), 24u);
    for (std::size_t side = 0; side < 6; ++side) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const float first = Field(rows[side * 4], kPositionColumn + axis);
            bool shared = true;
            for (std::size_t corner = 1; corner < 4; ++corner) {
                shared = shared && Field(rows[side * 4 + corner], kPositionColumn + axis) == first;
            }
            for (std::size_t corner = 0; corner < 4; ++corner) {
                EXPECT_EQ(Field(rows[side * 4 + corner], kNormalColumn + axis),
                          shared ? first : 0.0f)
                    << "side " << side << " corner " << corner << " axis " << axis;
            }
        }
    }
}

// The generators index the vertices with the faces' indices unchecked; a file
// whose face names a vertex past the end is refused before they run.
TEST(MadeNormals, AreNotMadeWhereAFaceNamesAVertexPastTheEnd) {
    const std::string path = WriteTempFile("index_past_end.ply",
                                           "ply\nformat ascii 1.0\nelement vertex 3\n"
                                           "property float x\nproperty float y\nproperty float z\n"
                                           "property float s\nproperty float t\n"
                                           "element face 1\nproperty list uchar int vertex_indices\n"
                                           "end_header\n0 0 0 0 0\n1 0 0 1 0\n0 1 0 0 1\n"
                                           "3 0 1 7\n");
    const auto result = RunTool({"--normals", "smooth", path});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_EQ(result.err, "tangent-host: error: " + path +
                              ": mesh 'mesh#0': face 0 names vertex 7, past the mesh's 3 vertices\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
