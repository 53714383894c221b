// Files that cannot be used: one line naming the file and what is wrong,
// exit code 2, never a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/tangent_host/tests/tool_run.h"

namespace {

using tool_run::Example;
using tool_run::ReadFile;
using tool_run::RunTool;
using tool_run::WriteTempFile;

// make is a plain function pointer, which the captureless lambdas below convert to. Each file is
// thus written when its test runs, not when the table is built.
struct BadFile {
    const char* name;
    std::string (*make)();   // writes the file, returns its path
    const char* reason;      // what the line says after the path
};

// Where keep is past the end, substr returns all the bytes there are.
std::string Truncated(const std::string& bytes, std::size_t keep) { return bytes.substr(0, keep); }

// Reasons that end in ": " leave the wording after them open, as it is Assimp's own. GlbHeaderOnly
// keeps 12 bytes, exactly the header of a GLB file.
const BadFile kBadFiles[] = {
    {"Missing", [] { return std::string("/nonexistent/mesh.obj"); }, "no such file"},
    {"Directory", [] { return std::filesystem::temp_directory_path().string(); },
     "is a directory, not a mesh file"},
    {"Empty", [] { return WriteTempFile("empty.obj", ""); }, "is empty"},
    {"TruncatedGlb",
     [] { return WriteTempFile("half.glb", Truncated(ReadFile(Example("cube.glb")), 800)); },
     "Assimp cannot read it: "},
    {"GlbWithCorruptJson",
     [] {
         std::string bytes = ReadFile(Example("cube.glb"));
         // The JSON text of a GLB starts at byte 20, after the 12-byte file header and the 8-byte
         // chunk header. Ten bytes replace eight, so everything behind them also moves by two.
         bytes.replace(20, 8, "\x01\xff garbage");
         return WriteTempFile("corrupt.glb", bytes);
     },
     "Assimp cannot read it: "},
    {"GlbHeaderOnly",
     [] { return WriteTempFile("header.glb", Truncated(ReadFile(Example("cube.glb")), 12)); },
     "Assimp cannot read it: "},
    {"BinaryNoise",
     [] {
         std::string bytes;
         for (unsigned i = 0; i < 4096; ++i) {
             // The unsigned product wraps and its top byte is kept, which gives scattered bytes
             // that are the same on every run.
             bytes += static_cast<char>((i * 2654435761u) >> 24);
         }
         return WriteTempFile("noise.ply", bytes);
     },
     "Assimp cannot read it: "},
    {"TextOfNoKnownFormat",
     [] { return WriteTempFile("notes.txt", "not a mesh\n"); }, "Assimp cannot read it: "},
    {"ObjWithoutFaces", [] { return WriteTempFile("vertices.obj", "v 0 0 0\nv 1 0 0\n"); },
     "holds no"},
};

class BadInputFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadInputFile, GivesOneLineNamingTheFileAndExitCodeTwo) {
    const std::string path = GetParam().make();
    const auto result = RunTool({path});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 2);
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    // rfind with position 0 can match at the start alone, so this is a test for a prefix.
    EXPECT_EQ(result.err.rfind("tangent-host: error: " + path + ": " + GetParam().reason, 0), 0u)
        << result.err;
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Files, BadInputFile, testing::ValuesIn(kBadFiles),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// This can share the name with the parameterized suite, because that one is registered as
// Files/BadInputFile.
TEST(BadInputFile, ThatCannotBeReadSaysSo) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    // The file has content, since an empty one is reported for being empty.
    const std::string path = WriteTempFile("locked.obj", "v 0 0 0\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const auto result = RunTool({path});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, "tangent-host: error: " + path + ": cannot be read: Permission denied\n");
}

}  // namespace
