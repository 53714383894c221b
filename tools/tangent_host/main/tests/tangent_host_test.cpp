// tangent-host on the examples and on small files made for one case each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/glsl_snippets.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using tool_run::Example;
using tool_run::ParseTsv;
using tool_run::RunTool;
using tool_run::SummaryValue;
using tool_run::TestData;

// The helpers below and the tests address columns by number: px is 3, tx is 11, bx is 14 and
// tangent_index is 17. Rows compares each output with this header, so a moved column fails there
// instead of being read as another.
const std::vector<std::string> kHeader = {
    "mesh", "face", "corner", "px", "py", "pz", "u", "v", "nx", "ny", "nz",
    "tx", "ty", "tz", "bx", "by", "bz", "tangent_index"};

// The three components of a row's field group starting at column first.
std::string Triple(const std::vector<std::string>& row, std::size_t first) {
    // The fields are joined as text, so the tests also pin how numbers are written: "1 -1 1", not
    // "1.0 -1.0 1.0". at() throws on a short row, which GoogleTest reports as a failure.
    return row.at(first) + " " + row.at(first + 1) + " " + row.at(first + 2);
}
std::string Position(const std::vector<std::string>& row) { return Triple(row, 3); }
std::string Tangent(const std::vector<std::string>& row) { return Triple(row, 11); }
std::string Binormal(const std::vector<std::string>& row) { return Triple(row, 14); }

// Runs the tool with its rows sent to standard output and returns them without the header. The
// checks are EXPECTs because ASSERT needs a function returning void; after a failed run the result
// may be empty, so callers assert the row count before they index.
std::vector<std::vector<std::string>> Rows(const std::string& file) {
    const auto result = RunTool({file, "-o", "-"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    auto rows = ParseTsv(result.out);
    EXPECT_FALSE(rows.empty());
    if (!rows.empty()) {
        EXPECT_EQ(rows.front(), kHeader);
        rows.erase(rows.begin());
    }
    return rows;
}

// The figures are strings because they are compared with the summary's text as it stands, the
// split into triangles and quads included.
struct ExampleFigures {
    const char* file;
    const char* faces;
    const char* corners;
    const char* distinct_tangents;
    const char* zero_frames;
};

class ExampleSummary : public testing::TestWithParam<ExampleFigures> {};

TEST_P(ExampleSummary, ShowsTheFiguresOfTheExample) {
    const ExampleFigures& figures = GetParam();
    const auto result = RunTool({Example(figures.file)});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The bare number also shows that no mesh failed or was refused, since the text would
    // otherwise read "1 calculated, ...".
    EXPECT_EQ(SummaryValue(result.out, "meshes"), "1");
    EXPECT_EQ(SummaryValue(result.out, "faces"), figures.faces);
    EXPECT_EQ(SummaryValue(result.out, "corners"), figures.corners);
    EXPECT_EQ(SummaryValue(result.out, "distinct tangents"), figures.distinct_tangents);
    EXPECT_EQ(SummaryValue(result.out, "corners with a zero frame"), figures.zero_frames);
    EXPECT_EQ(SummaryValue(result.out, "corners with a non-finite frame"), "0");
    // Times differ from run to run, so the test asks just for some value.
    EXPECT_NE(SummaryValue(result.out, "time"), "");
}

// Corners are three per triangle and four per quad: the sphere has 24 * 3 + 48 * 4 = 264. The cube
// has four distinct tangents for six sides, as three of its sides share (1, 0, 0).
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleSummary,
    testing::Values(ExampleFigures{"cube.obj", "6 (0 triangles, 6 quads)", "24", "4", "0"},
                    ExampleFigures{"cube.glb", "12 (12 triangles, 0 quads)", "36", "4", "0"},
                    ExampleFigures{"sphere.obj", "72 (24 triangles, 48 quads)", "264", "81", "0"},
                    ExampleFigures{"plane_mirrored.obj", "2 (0 triangles, 2 quads)", "8", "2",
                                   "0"}),
    [](const auto& test_case) { return tool_run::TestNameOf(test_case.param.file); });

// Each side of the cube is mapped to the whole texture with u along its first
// edge and v along its last, and no corner shares its normal with a corner of
// another side: every corner's tangent is the direction of its side's first
// edge and its binormal that of the last edge, exactly.
TEST(CubeRows, EachCornerTakesItsSidesEdgeDirections) {
    // What one side's four rows must show: the position of its corner 0, and the tangent and
    // binormal shared by all four corners.
    struct Side {
        const char* first_corner;
        const char* tangent;
        const char* binormal;
    };
    const Side sides[6] = {
        {"1 -1 1", "0 0 -1", "0 1 0"},  {"-1 -1 -1", "0 0 1", "0 1 0"},
        {"-1 1 1", "1 0 0", "0 0 -1"},  {"-1 -1 -1", "1 0 0", "0 0 1"},
        {"-1 -1 1", "1 0 0", "0 1 0"},  {"1 -1 -1", "-1 0 0", "0 1 0"},
    };
    const auto rows = Rows(Example("cube.obj"));
    // This must stop the test on a mismatch: 24 rows keep i / 4 within the six sides.
    ASSERT_EQ(rows.size(), 24u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Rows come face by face with four corners each, so row 9 is corner 1 of side 2.
        const Side& side = sides[i / 4];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(row[0], "cube");
        EXPECT_EQ(row[1], std::to_string(i / 4));
        EXPECT_EQ(row[2], std::to_string(i % 4));
        if (i % 4 == 0) {
            EXPECT_EQ(Position(row), side.first_corner);
        }
        EXPECT_EQ(Tangent(row), side.tangent);
        EXPECT_EQ(Binormal(row), side.binormal);
        // Each corner has a tangent index of its own, even where its tangent equals a neighbour's:
        // 24 indices for four distinct tangents.
        EXPECT_EQ(row[17], std::to_string(i));
    }
}

// The two halves weld along the mirror line, and there a quad's corners 0
// and 2 count twice: each seam corner takes the tangent of the half whose
// corner 0 or 2 lies on it.  The binormal is (0, 1, 0) throughout, since the
// right half's frame is flipped.
TEST(MirroredPlaneRows, SeamCornersFollowTheHalfThatCountsTwice) {
    const auto rows = Rows(Example("plane_mirrored.obj"));
    ASSERT_EQ(rows.size(), 8u);
    // Rows 0 to 3 are the first quad and 4 to 7 the mirrored one. Row 1 takes the mirrored half's
    // (-1, 0, 0) and row 7 the first half's (1, 0, 0); the other corners keep the tangent of their
    // own half.
    const std::vector<std::string> tangents = {"1 0 0",  "-1 0 0", "1 0 0",  "1 0 0",
                                               "-1 0 0", "-1 0 0", "-1 0 0", "1 0 0"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Tangent(rows[i]), tangents[i]) << "row " << i;
        EXPECT_EQ(Binormal(rows[i]), "0 1 0") << "row " << i;
    }
}

TEST(JsonRows, HoldTheSameCornersAsTsv) {
    const auto result = RunTool({Example("cube.obj"), "-o", "-", "--format", "json"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The first corner is spelled out in full, which pins the order of the keys and the absence of
    // spaces. It is the same corner as row 0 of CubeRows.
    const std::string first =
        "{\"mesh\":\"cube\",\"face\":0,\"corner\":0,\"position\":[1,-1,1],\"texcoord\":[0,0],"
        "\"normal\":[1,0,0],\"tangent\":[0,0,-1],\"binormal\":[0,1,0],\"tangent_index\":0}";
    // The two extra characters are the "[\n" that opens the array.
    EXPECT_EQ(result.out.substr(0, first.size() + 2), "[\n" + first);
    std::size_t objects = 0;
    // Each search begins one past the last match, without which the loop would find the same
    // object for ever. The key and value together mark one object per corner.
    for (std::size_t at = 0; (at = result.out.find("{\"mesh\":\"cube\"", at)) != std::string::npos;
         ++at) {
        ++objects;
    }
    EXPECT_EQ(objects, 24u);
    // The last object is followed by the closing bracket with no comma between, which JSON would
    // not allow.
    EXPECT_EQ(result.out.substr(result.out.size() - 4), "}\n]\n");
}

TEST(OutputFile, WritesTheRowsToTheNamedFile) {
    // The file is made empty beforehand to get a path that can be written; the tool then has to
    // fill a file that already exists.
    const std::string path = tool_run::WriteTempFile("rows.tsv", "");
    const auto result = RunTool({Example("sphere.obj"), "-o", path});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // One header line and the sphere's 264 corners.
    EXPECT_EQ(ParseTsv(tool_run::ReadFile(path)).size(), 1u + 264u);
}

TEST(MultiMeshFile, RunsEachMeshInTurnUnderItsName) {
    // The summary and the rows are separate kinds of output, so the tool runs twice on this file:
    // here without -o, further down through Rows.
    const auto summary = RunTool({TestData("two_meshes.obj")});
    ASSERT_EQ(summary.exit_code, 0) << summary.err;
    EXPECT_EQ(SummaryValue(summary.out, "meshes"), "2");
    EXPECT_NE(summary.out.find("  left: faces 1 (0 triangles, 1 quads), 4 corners"),
              std::string::npos) << summary.out;
    EXPECT_NE(summary.out.find("  right: faces 2 (2 triangles, 0 quads), 6 corners"),
              std::string::npos) << summary.out;
    // The total adds the meshes up: 4 corners of left's quad and 6 of right's two triangles.
    EXPECT_EQ(SummaryValue(summary.out, "corners"), "10");
    // Progress goes to standard error, and its order shows that left is calculated before right.
    const auto left = summary.err.find("Calculating triangle tangents for left");
    const auto right = summary.err.find("Calculating triangle tangents for right");
    ASSERT_NE(left, std::string::npos) << summary.err;
    ASSERT_NE(right, std::string::npos) << summary.err;
    EXPECT_LT(left, right);
    EXPECT_NE(summary.err.find("tangent-host: 100% Finished calculating tangents for right\n"),
              std::string::npos);

    const auto rows = Rows(TestData("two_meshes.obj"));
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The first four rows belong to left's quad, the other six to right.
        EXPECT_EQ(rows[i][0], i < 4 ? "left" : "right");
        // tangent indices count from 0 in each mesh
        EXPECT_EQ(rows[i][17], std::to_string(i < 4 ? i : i - 4));
    }
    // right's texture is turned: u runs along y and v along x, a flipped frame
    EXPECT_EQ(Tangent(rows[4]), "0 1 0");
    EXPECT_EQ(Binormal(rows[4]), "1 0 0");
}

TEST(PolygonsOfFiveCorners, BecomeAFanOfTrianglesAroundTheFirstCorner) {
    const auto summary = RunTool({TestData("pentagon.obj")});
    ASSERT_EQ(summary.exit_code, 0) << summary.err;
    // A polygon of n corners becomes n - 2 triangles, so the pentagon gives 3. With the file's one
    // quad that makes 4 faces and 3 * 3 + 4 = 13 corners.
    EXPECT_EQ(SummaryValue(summary.out, "faces"), "4 (3 triangles, 1 quads)");
    EXPECT_EQ(SummaryValue(summary.out, "corners"), "13");
    EXPECT_NE(summary.err.find("warning: " + TestData("pentagon.obj") +
                               ": mesh 'pentagon': split 1 polygons of more than four corners "
                               "into 3 triangles"),
              std::string::npos) << summary.err;

    const auto rows = Rows(TestData("pentagon.obj"));
    ASSERT_EQ(rows.size(), 13u);
    // The pentagon's corners in threes: (0, 1, 2), (0, 2, 3), (0, 3, 4). Each triangle starts at
    // corner 0 and shares an edge with the one before.
    const std::vector<std::string> fan = {"0 0 0", "2 0 0", "3 1 0", "0 0 0", "3 1 0",
                                          "1 2 0", "0 0 0", "1 2 0", "-1 1 0"};
    for (std::size_t i = 0; i < fan.size(); ++i) {
        EXPECT_EQ(Position(rows[i]), fan[i]) << "row " << i;
        // Faces are numbered after the split, so each triangle of the fan has its own number and
        // the quad behind them is face 3.
        EXPECT_EQ(rows[i][1], std::to_string(i / 3));
    }
    // Rows 9 to 12 are the quad, which stays whole: its last row is corner 3.
    EXPECT_EQ(rows[9][1], "3");
    EXPECT_EQ(rows[12][2], "3");
}

TEST(PointsAndLines, AreSkippedWithAWarning) {
    const auto result = RunTool({TestData("points_and_lines.obj")});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Three corners are those of a single triangle. The point and the line add none, and skipping
    // them leaves the exit code at 0.
    EXPECT_EQ(SummaryValue(result.out, "corners"), "3");
    EXPECT_NE(result.err.find("warning: " + TestData("points_and_lines.obj") +
                              ": mesh 'mixed': skipped 1 points and 1 lines"),
              std::string::npos) << result.err;
}

// message is what follows the path and ": " on standard error.
struct RefusedCase {
    const char* file;
    int exit_code;
    const char* message;
};

// GoogleTest would otherwise print the case's bytes, padding included.
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.file; }

class RefusedInput : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedInput, SaysWhatIsMissing) {
    const std::string path = TestData(GetParam().file);
    const auto result = RunTool({path});
    EXPECT_EQ(result.exit_code, GetParam().exit_code) << result.err;
    // The message is searched for anywhere in the output, so other lines may stand around it.
    EXPECT_NE(result.err.find(path + ": " + GetParam().message), std::string::npos) << result.err;
}

// The message for the mesh that lacks both ends in a newline, so advice added behind it would
// break the match. The first case expects that advice, since normals are all its mesh lacks.
INSTANTIATE_TEST_SUITE_P(
    Meshes, RefusedInput,
    testing::Values(
        RefusedCase{"no_normals.obj", 2,
                    "mesh 'flat' has no normals, not calculated (--normals smooth or "
                    "--normals flat makes normals)"},
        RefusedCase{"no_texcoords.obj", 2,
                    "mesh 'bare' has no texture coordinates, not calculated"},
        // made normals would not help it: no advice to make them
        RefusedCase{"no_normals_no_texcoords.obj", 2,
                    "mesh 'bare' has no normals and no texture coordinates, not calculated\n"},
        RefusedCase{"only_points.obj", 2, "holds no mesh with faces of three or more corners"}));

TEST(ModuleInfo, PrintsTheIdentityAndBothShaderTexts) {
    const auto result = RunTool({"--info"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(SummaryValue(result.out, "name"), "Velbrook");
    EXPECT_EQ(SummaryValue(result.out, "description"),
              "Tangent space calculator used for normal maps in 3DSMax.");
    EXPECT_EQ(SummaryValue(result.out, "author"), "The Velbrook developers, https://velbrook.dev");
    EXPECT_EQ(SummaryValue(result.out, "version"), "0.1.0");
    EXPECT_EQ(SummaryValue(result.out, "plug-in kind"), "4 (tangent-basis calculator)");
    EXPECT_EQ(SummaryValue(result.out, "class GUID"), "{0669A6DD-A5B6-41AD-A215-2EDAC02BD4A9}");
    EXPECT_EQ(SummaryValue(result.out, "SDK version"), "105");
    // The texts are compared with the calculator's own constants, so a change to a shader needs no
    // change here. The heading before and the newline after make sure the whole text is printed.
    EXPECT_NE(result.out.find(std::string("object-to-tangent GLSL:\n") +
                              velbrook::glsl::kObjectToTangent + "\n"),
              std::string::npos);
    EXPECT_NE(result.out.find(std::string("tangent-to-object GLSL:\n") +
                              velbrook::glsl::kTangentToObject + "\n"),
              std::string::npos);
}

struct ModuleCase {
    const char* name;
    std::string module;
    const char* message;
};

// Needed for the same reason as the one for RefusedCase.
void PrintTo(const ModuleCase& c, std::ostream* out) { *out << c.name; }

class UnusableModule : public testing::TestWithParam<ModuleCase> {};

TEST_P(UnusableModule, IsRefusedWithExitCodeThree) {
    // The mesh file is one that works with the default module, so the failure can come from the
    // module alone.
    const auto result = RunTool({"--module", GetParam().module, Example("cube.obj")});
    EXPECT_EQ(result.exit_code, 3);
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// Three stages of loading are covered: opening the file, finding its exports and comparing SDK
// versions. The first message stops within the path, which leaves the rest of the line open.
INSTANTIATE_TEST_SUITE_P(
    Modules, UnusableModule,
    testing::Values(
        ModuleCase{"Missing", "/nonexistent/velbrook.so", "cannot load module '/nonexistent/"},
        ModuleCase{"WithoutExports", MODULE_WITHOUT_EXPORTS, "has no export 'QuarvelSDKVersion'"},
        ModuleCase{"OtherSdkVersion", MODULE_WRONG_SDK,
                   "was built for SDK version 104, not 105"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The parameter is the whole argument list, and an empty one stands for a call without arguments.
class BadCommandLine : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, GivesOneLineAndExitCodeTwo) {
    const auto result = RunTool(GetParam());
    EXPECT_EQ(result.exit_code, 2);
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("tangent-host: error: ", 0), 0u);
    // the command line is refused as such, before any file is looked at
    EXPECT_NE(result.err.find("(tangent-host --help tells more)\n"), std::string::npos)
        << result.err;
}

// The files named here need not exist, because the arguments are refused first. The last two sizes
// overflow 64 bits: 18446744073709551616 is 2^64, one more than fits, and 16777216T is 2^24 *
// 2^40, again 2^64, where the number itself fits and the suffix takes it over.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLine,
    testing::Values(std::vector<std::string>{},
                    std::vector<std::string>{"--bogus", "x.obj"},
                    std::vector<std::string>{"a.obj", "b.obj"},
                    std::vector<std::string>{"a.obj", "-o"},
                    std::vector<std::string>{"a.obj", "-o", "x", "--format", "xml"},
                    std::vector<std::string>{"a.obj", "--format", "json"},
                    std::vector<std::string>{"a.obj", "--normals", "soft"},
                    std::vector<std::string>{"a.obj", "--normals"},
                    std::vector<std::string>{"a.obj", "--max-memory"},
                    std::vector<std::string>{"a.obj", "--max-memory", ""},
                    std::vector<std::string>{"a.obj", "--max-memory", "1.5G"},
                    std::vector<std::string>{"a.obj", "--max-memory", "4GB"},
                    std::vector<std::string>{"a.obj", "--max-memory", "-1"},
                    std::vector<std::string>{"a.obj", "--max-memory", "12X"},
                    std::vector<std::string>{"a.obj", "--max-memory", "18446744073709551616"},
                    std::vector<std::string>{"a.obj", "--max-memory", "16777216T"}));

TEST(OutputFile, ThatCannotBeWrittenGivesExitCodeFour) {
    // The directory does not exist, so the output file cannot be created, while the input is good.
    const auto result = RunTool({Example("cube.obj"), "-o", "/nonexistent/dir/rows.tsv"});
    EXPECT_EQ(result.exit_code, 4);
    // The line is looked for within the output and not compared with all of it, as progress is
    // written to standard error too.
    EXPECT_NE(result.err.find("/nonexistent/dir/rows.tsv: cannot be written: No such file or directory"),
              std::string::npos)
        << result.err;
}

}  // namespace
