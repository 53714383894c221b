// `tangent-host convert` on input it cannot use: one line naming the file
// (or the option) and the problem, exit code 2, and no output file, nor a
// temporary one beside it; a map already at the output's path stays as it
// was.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using map_files::MakeMap;
using map_files::MapImage;
using map_files::SampleKind;
using map_files::Vector;
using tool_run::Example;
using tool_run::RunTool;
using tool_run::TestData;
using tool_run::WriteTempFile;

// A readable map for the cases whose problem lies in the mesh, an option or the output name, so
// that the image cannot be what the tool refuses.
std::string FlatMap() {
    return map_files::WriteMapFile(
        "bad-flat.png",
        MakeMap(8, 8, SampleKind::Code8, [](double, double) { return Vector{0, 0, 1}; }));
}

// The channel count is part of the file name, so the maps of different cases do not overwrite each
// other. A case calls this for its arguments and again for the expected line, and both calls must
// give the same path.
std::string MapOfChannels(int channels) {
    MapImage image;
    image.width = image.height = 4;
    image.channels = channels;
    // 4 x 4 texels: two channels make 32 samples.
    image.samples.assign(16 * static_cast<std::size_t>(channels), 100.0f);
    return map_files::WriteMapFile("channels" + std::to_string(channels) + ".png", image);
}

// One texel above the limit of 32768 in width; the height of 1 keeps the map small.
std::string MapTooWide() {
    MapImage image = MakeMap(32769, 1, SampleKind::Code8,
                             [](double, double) { return Vector{0, 0, 1}; });
    return map_files::WriteMapFile("wide.png", image);
}

// One refused command line and the error it must give. Both are functions, not strings, so the
// input files are written when the test runs and not while the table is initialised; the lambdas
// must capture nothing to convert to these pointers.
struct BadConvert {
    const char* name;
    // the arguments after "convert" and before -o
    std::vector<std::string> (*arguments)();
    // what the line starts with, after "tangent-host: error: ", for the output path
    std::string (*line)(const std::string& output);
    const char* output_name;
};

// Each case has a single problem and is otherwise usable, so the expected line can only come from
// that problem. The names end up in test names and folder names: keep them unique and made of
// letters and digits.
const BadConvert kBadConverts[] = {
    {"MissingImage",
     [] { return std::vector<std::string>{Example("sphere.obj"), "--object-space", "/nonexistent/map.png"}; },
     [](const std::string&) { return std::string("/nonexistent/map.png: no such file"); }, "out.png"},
    {"ImageThatIsNotOne",
     [] {
         // The name ends in .png but the content is plain text, so the refusal has to come from
         // reading the file.
         return std::vector<std::string>{Example("sphere.obj"), "--object-space",
                                         WriteTempFile("text.png", "not an image\n")};
     },
     [](const std::string&) {
         // Writing the same file again is how the path is obtained. The text stops after the colon
         // because the reason that follows is left unchecked.
         return WriteTempFile("text.png", "not an image\n") + ": cannot be read as an image: ";
     },
     "out.png"},
    {"OneChannel",
     [] { return std::vector<std::string>{Example("sphere.obj"), "--object-space", MapOfChannels(1)}; },
     [](const std::string&) { return MapOfChannels(1) + ": has 1 channel; a normal map needs 3 (RGB) or 4 (RGBA)"; },
     "out.png"},
    {"TwoChannels",
     [] { return std::vector<std::string>{Example("sphere.obj"), "--tangent-space", MapOfChannels(2)}; },
     [](const std::string&) { return MapOfChannels(2) + ": has 2 channels; a normal map needs 3 (RGB) or 4 (RGBA)"; },
     "out.png"},
    {"ImageTooLarge",
     [] { return std::vector<std::string>{Example("sphere.obj"), "--object-space", MapTooWide()}; },
     [](const std::string&) { return MapTooWide() + ": is 32769x1 texels; a map may have at most 32768 each way"; },
     "out.png"},
    {"MeshWithoutTextureCoordinates",
     [] { return std::vector<std::string>{TestData("no_texcoords.obj"), "--object-space", FlatMap()}; },
     [](const std::string&) { return TestData("no_texcoords.obj") + ": mesh 'bare' has no texture coordinates"; },
     "out.png"},
    {"MeshNameNotInTheFile",
     [] {
         // The mesh name is wrong but the file is good, and the message must list the names it
         // does hold.
         return std::vector<std::string>{Example("sphere.obj"), "--mesh", "cube", "--object-space",
                                         FlatMap()};
     },
     [](const std::string&) { return Example("sphere.obj") + ": holds no mesh named 'cube' (it holds: sphere)"; },
     "out.png"},
    {"MissingMeshFile",
     [] { return std::vector<std::string>{"/nonexistent/mesh.obj", "--object-space", FlatMap()}; },
     [](const std::string&) { return std::string("/nonexistent/mesh.obj: no such file"); },
     "out.png"},
    {"SizeZero",
     [] {
         // Zero is just below the range, here in the width; the next case goes one above it in the
         // height.
         return std::vector<std::string>{Example("sphere.obj"), "--size", "0x16", "--object-space",
                                         FlatMap()};
     },
     [](const std::string&) { return std::string("--size 0x16: width and height must be 1 to 32768, as WxH"); },
     "out.png"},
    {"SizeAboveTheLargest",
     [] {
         return std::vector<std::string>{Example("sphere.obj"), "--size", "16x32769",
                                         "--object-space", FlatMap()};
     },
     [](const std::string&) { return std::string("--size 16x32769: width and height must be 1 to 32768, as WxH"); },
     "out.png"},
    {"OutputFormatNotWritable",
     [] { return std::vector<std::string>{Example("sphere.obj"), "--object-space", FlatMap()}; },
     [](const std::string& output) {
         // The only case whose line depends on the output path, which the test builds at run time.
         return output + ": no image format to write is known for the name ending '.mesh'";
     },
     "out.mesh"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadConvert; without it a failure would print the struct's raw bytes.
void PrintTo(const BadConvert& bad, std::ostream* out) { *out << bad.name; }

class BadConvertInput : public testing::TestWithParam<BadConvert> {};

// Runs one table entry in an empty folder and checks the process result first, then its text, then
// the folder.
TEST_P(BadConvertInput, GivesOneLineExitCodeTwoAndNoOutput) {
    const BadConvert& bad = GetParam();
    // a folder of this case's own, so that nothing else writes there
    const std::filesystem::path folder =
        std::filesystem::path(WriteTempFile("marker", "")).parent_path() / bad.name;
    // The marker file lies in the parent folder, so this one starts without it and the emptiness
    // check below can hold.
    std::filesystem::create_directories(folder);
    const std::string output = (folder / bad.output_name).string();

    std::vector<std::string> words{"convert"};
    const std::vector<std::string> arguments = bad.arguments();
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"-o", output});
    const auto result = RunTool(words);
    // Signal 0 means the process ended by itself, so a crash is not taken for a refusal.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 2);
    // A line printed by a library beside the tool's own would make this two.
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    // rfind with position 0 can match only at the start, so a result of 0 means "starts with".
    EXPECT_EQ(result.err.rfind("tangent-host: error: " + bad.line(output), 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
    // Looks at the whole folder and not just the output path, which also catches a temporary file
    // under another name.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "something was written";
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadConvertInput, testing::ValuesIn(kBadConverts),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A run that fails leaves a map already at the output's path as it was;
// one that cannot write says so with exit code 4 and leaves nothing.
TEST(ConvertOutput, IsReplacedOnlyByACompleteMap) {
    // The content is not an image, and need not be: the test compares only the text before and
    // after.
    const std::string existing = WriteTempFile("existing.png", "the old map");
    const auto refused =
        RunTool({"convert", Example("sphere.obj"), "--object-space", "/nonexistent/map.png", "-o",
                 existing});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(tool_run::ReadFile(existing), "the old map");

    // The ending is a known format and the inputs are good, so the missing folder is the one
    // obstacle; hence exit code 4 and not 2.
    const std::string unwritable = "/nonexistent/folder/out.png";
    const auto failed =
        RunTool({"convert", Example("sphere.obj"), "--object-space", FlatMap(), "-o", unwritable});
    EXPECT_EQ(failed.exit_code, 4);
    // Guards the call to back() below, which needs at least one line. Only the last line is
    // compared, so others may come before it.
    ASSERT_FALSE(failed.ErrLines().empty());
    EXPECT_EQ(failed.ErrLines().back().rfind("tangent-host: error: " + unwritable + ": cannot be written: ", 0), 0u)
        << failed.err;
    // The tool must not create the missing folder to make room for its output.
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/folder"));
}

}  // namespace
