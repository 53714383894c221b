// `tangent-host bake` on input it cannot use: one line naming the file (or
// the option) and the problem, exit code 2, and no output file, nor a
// temporary one beside it; a map already at the output's path stays as it
// was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/tangent_host/bake/tests/bake_meshes.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using tool_run::Example;
using tool_run::RunTool;
using tool_run::TestData;
using tool_run::WriteTempFile;

std::string Sphere() { return Example("sphere.obj"); }

// The cube's six quads as a cage for the sphere's 72 faces.
std::string CubeCage() { return Example("cube.obj"); }

// The sphere's faces, but one triangle made a quad.
std::string CageWithAQuadForATriangle() {
    std::string text = tool_run::ReadFile(Sphere());
    const std::size_t face = text.find("\nf ");
    const std::size_t end = text.find('\n', face + 1);
    text.insert(end, " 1/1/1");
    return WriteTempFile("quad-cage.obj", text);
}

struct BadBake {
    const char* name;
    std::vector<std::string> (*arguments)();   // after "bake", before -o
    std::string (*line)();                      // what the line starts with, after "tangent-host: error: "
};

const BadBake kBadBakes[] = {
    {"MissingHigh", [] { return std::vector<std::string>{Sphere(), "/nonexistent/high.obj"}; },
     [] { return std::string("/nonexistent/high.obj: no such file"); }},
    {"UnreadableHigh",
     [] { return std::vector<std::string>{Sphere(), WriteTempFile("garbage.obj", "\x01\x02 not a mesh\n")}; },
     [] { return WriteTempFile("garbage.obj", "\x01\x02 not a mesh\n") + ": "; }},
    {"HighIsAFolder",
     [] { return std::vector<std::string>{Sphere(), std::filesystem::temp_directory_path().string()}; },
     [] { return std::filesystem::temp_directory_path().string() + ": is a directory"; }},
    {"LowWithoutTextureCoordinates",
     [] { return std::vector<std::string>{TestData("no_texcoords.obj"), Sphere()}; },
     [] { return TestData("no_texcoords.obj") + ": mesh 'bare' has no texture coordinates"; }},
    {"CageOfOtherFaces",
     [] { return std::vector<std::string>{Sphere(), Sphere(), "--cage", CubeCage()}; },
     [] {
         return CubeCage() + ": does not match LOW: mesh 'cube' (for LOW's 'sphere') has 6 faces, "
                             "LOW's has 72";
     }},
    {"CageOfOtherCorners",
     [] { return std::vector<std::string>{Sphere(), Sphere(), "--cage", CageWithAQuadForATriangle()}; },
     [] {
         return CageWithAQuadForATriangle() +
                ": does not match LOW: mesh 'sphere' (for LOW's 'sphere'): face 0 has 4 corners, "
                "LOW's has 3";
     }},
    {"MissingCage",
     [] { return std::vector<std::string>{Sphere(), Sphere(), "--cage", "/nonexistent/cage.obj"}; },
     [] { return std::string("/nonexistent/cage.obj: no such file"); }},
    {"DistanceZero", [] { return std::vector<std::string>{Sphere(), Sphere(), "--distance", "0"}; },
     [] { return std::string("--distance 0: a positive number is needed"); }},
    {"DistanceNegative",
     [] { return std::vector<std::string>{Sphere(), Sphere(), "--distance", "-0.5"}; },
     [] { return std::string("--distance -0.5: a positive number is needed"); }},
    {"SizeZero", [] { return std::vector<std::string>{Sphere(), Sphere(), "--size", "0"}; },
     [] { return std::string("--size 0: width and height must be 1 to 32768, as N or WxH"); }},
    {"SizeZeroHigh", [] { return std::vector<std::string>{Sphere(), Sphere(), "--size", "16x0"}; },
     [] { return std::string("--size 16x0: width and height must be 1 to 32768, as N or WxH"); }},
    {"SamplesZero", [] { return std::vector<std::string>{Sphere(), Sphere(), "--samples", "0"}; },
     [] { return std::string("--samples 0: a whole number from 1 to 16 is needed"); }},
    {"UnknownOption", [] { return std::vector<std::string>{Sphere(), Sphere(), "--rays", "4"}; },
     [] { return std::string("unknown option '--rays' for bake"); }},
    {"UnknownSpace", [] { return std::vector<std::string>{Sphere(), Sphere(), "--space", "world"}; },
     [] { return std::string("--space world: tangent or object"); }},
    {"OnlyOneMesh", [] { return std::vector<std::string>{Sphere()}; },
     [] { return std::string("bake needs two mesh files, LOW and HIGH"); }},
    {"MeshNameNotInLow",
     [] { return std::vector<std::string>{Sphere(), Sphere(), "--mesh", "cube"}; },
     [] { return Sphere() + ": holds no mesh named 'cube' (it holds: sphere)"; }},
    {"HighWithoutNormals",
     [] { return std::vector<std::string>{Sphere(), TestData("no_normals.obj")}; },
     [] { return TestData("no_normals.obj") + ": mesh "; }},
};

void PrintTo(const BadBake& bad, std::ostream* out) { *out << bad.name; }

class BadBakeInput : public testing::TestWithParam<BadBake> {};

TEST_P(BadBakeInput, GivesOneLineExitCodeTwoAndNoOutput) {
    const BadBake& bad = GetParam();
    // a folder of this case's own, so that nothing else writes there
    const std::filesystem::path folder =
        std::filesystem::path(WriteTempFile("marker", "")).parent_path() / bad.name;
    std::filesystem::create_directories(folder);
    const std::string output = (folder / "out.png").string();

    std::vector<std::string> words{"bake"};
    const std::vector<std::string> arguments = bad.arguments();
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"-o", output});
    const auto result = RunTool(words);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 2);
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("tangent-host: error: " + bad.line(), 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "something was written";
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadBakeInput, testing::ValuesIn(kBadBakes),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A refused bake leaves a map already at the output's path as it was; one
// that cannot write says so with exit code 4.
TEST(BakeOutput, IsReplacedOnlyByACompleteMap) {
    const std::string existing = WriteTempFile("existing.png", "the old map");
    const auto refused = RunTool({"bake", Sphere(), "/nonexistent/high.obj", "-o", existing});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(tool_run::ReadFile(existing), "the old map");

    const std::string unwritable = "/nonexistent/folder/out.png";
    const auto failed = RunTool({"bake", Sphere(), Sphere(), "--size", "8", "-o", unwritable});
    EXPECT_EQ(failed.exit_code, 4);
    ASSERT_FALSE(failed.ErrLines().empty());
    EXPECT_EQ(failed.ErrLines().back().rfind("tangent-host: error: " + unwritable + ": cannot be written: ", 0), 0u)
        << failed.err;
}

// An output name no map can be written under is refused before any work:
// the line names the output, not the inputs that do not exist either, and
// nothing is written.
TEST(BakeOutput, ANameOfNoMapFormatIsRefusedFirst) {
    const struct {
        const char* name;
        const char* says;
    } cases[] = {{"map.nope", "no image format to write is known for the name ending '.nope'"},
                 {"map.jpg", "lossy"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string output = tool_run::TempDirectoryPath() + "/bake-" + test.name;
        const auto result = RunTool({"bake", "/nonexistent/low.obj", "/nonexistent/high.obj", "-o", output});
        EXPECT_EQ(result.exit_code, 2);
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("tangent-host: error: " + output + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(test.says), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// The allocators of valgrind and AddressSanitizer reserve more address space
// than any small limit leaves, and end the program where it runs out.
bool AllocatorReservesAddressSpace() {
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::strstr(preload, "vgpreload") != nullptr) {
        return true;
    }
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// --max-memory bounds each file's import, in a process of its own: a limit
// far too small refuses HIGH with one line; none at all bakes.
TEST(BakeMemoryLimit, RefusesAnImportBeyondIt) {
    if (AllocatorReservesAddressSpace()) {
        GTEST_SKIP() << "valgrind's or AddressSanitizer's allocator cannot run under the limit";
    }
    const std::string output = WriteTempFile("limited.png", "");
    const auto refused =
        RunTool({"bake", Sphere(), Sphere(), "--max-memory", "64K", "--size", "8", "-o", output});
    EXPECT_EQ(refused.exit_code, 2);
    ASSERT_EQ(refused.ErrLines().size(), 1u) << refused.err;
    EXPECT_NE(refused.err.find("(--max-memory)"), std::string::npos) << refused.err;
    const auto unbounded =
        RunTool({"bake", Sphere(), Sphere(), "--max-memory", "0", "--size", "8", "-o", output});
    EXPECT_EQ(unbounded.exit_code, 0) << unbounded.err;
}

}  // namespace
