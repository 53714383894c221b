// What both programs promise about the files they write, run as processes:
// every output whole or absent.  A full disk (a tmpfs of a few KiB, where
// the test may mount one) and /dev/full give exit 4, one line and no file; a
// refusal, a failure and an interruption leave an existing output byte for
// byte as it was and no temporary file beside it.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

namespace fs = std::filesystem;
using map_files::MakeMap;
using map_files::SampleKind;
using map_files::Vector;
using tool_run::Example;
using tool_run::ReadFile;
using tool_run::RunTool;
using tool_run::ToolResult;

constexpr char kPrecious[] = "precious\n";

// A folder of the case's own under the test's temporary folder.
std::string NewFolder(const std::string& name) {
    static int count = 0;
    const fs::path folder =
        fs::path(tool_run::TempDirectoryPath()) / (name + "-" + std::to_string(count++));
    fs::create_directories(folder);
    return folder.string();
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// "tangent-host:  50% ...": blanks, digits, "% " after the prefix.
bool IsProgress(const std::string& line) {
    const std::string prefix = "tangent-host: ";
    if (line.rfind(prefix, 0) != 0) {
        return false;
    }
    std::size_t at = line.find_first_not_of(' ', prefix.size());
    const std::size_t digits = at;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) != 0) {
        ++at;
    }
    return at > digits && line.compare(at, 2, "% ") == 0;
}

// The lines of stderr that are not progress.
std::vector<std::string> ProblemLines(const ToolResult& result) {
    std::vector<std::string> lines;
    for (const std::string& line : result.ErrLines()) {
        if (!IsProgress(line)) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// An object-space map with bumps fine enough that no format packs it into
// a few KiB.
std::string BumpyMap() {
    static const std::string path = map_files::WriteMapFile(
        "bumpy-object.png", MakeMap(128, 128, SampleKind::Code16, [](double u, double v) {
            return map_files::Normalized(
                Vector{0.4 * std::sin(97.0 * u), 0.4 * std::cos(89.0 * v), 1.0});
        }));
    return path;
}

std::string MeshWithoutTexcoords() {
    static const std::string path = tool_run::WriteTempFile(
        "no-texcoords.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
    return path;
}

// One output of each kind the tools write, given the output's folder.
struct OutputCase {
    std::string name;
    std::string file;   // the output's name in its folder
    std::function<std::vector<std::string>(const std::string& output)> arguments;
};

std::vector<std::string> RowsTo(const std::string& output, const std::string& format) {
    return {"-o", output, "--format", format, Example("sphere.obj")};
}

std::vector<std::string> MapTo(const std::string& output) {
    return {"convert", Example("sphere.obj"), "--object-space", BumpyMap(), "-o", output};
}

const std::vector<OutputCase>& OutputCases() {
    static const std::vector<OutputCase> cases = {
        {"TSV", "rows.tsv", [](const std::string& o) { return RowsTo(o, "tsv"); }},
        {"JSON", "rows.json", [](const std::string& o) { return RowsTo(o, "json"); }},
        {"PNG", "map.png", MapTo},
        {"TGA", "map.tga", MapTo},
        {"TIFF", "map.tif", MapTo},
        {"EXR", "map.exr", MapTo},
    };
    return cases;
}

// A tmpfs of 8 KiB, mounted for the test and unmounted after it; the test
// is skipped where mounting is not allowed (not root, or in a container
// that forbids it).
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = NewFolder("full-disk");
        if (mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8k") != 0) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno)
                         << "); the full-disk cases need root";
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }

    // Empties the small disk between cases.
    void Clear() {
        for (const std::string& name : Entries(folder_)) {
            fs::remove_all(fs::path(folder_) / name);
        }
    }

    std::string folder_;
    bool mounted_ = false;
};

// Every kind of output on a full disk: exit 4, one line naming the output,
// and nothing left; an existing output there is kept byte for byte.
TEST_F(FullDisk, EveryOutputIsAbsentAndAnExistingOneKept) {
    for (const OutputCase& output : OutputCases()) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(output.name + (existing ? ", over an existing file" : ", a new file"));
            Clear();
            const std::string target = folder_ + "/" + output.file;
            if (existing) {
                WriteText(target, kPrecious);
            }
            const ToolResult result = RunTool(output.arguments(target));
            EXPECT_EQ(result.exit_code, 4) << result.err;
            const std::vector<std::string> problems = ProblemLines(result);
            ASSERT_EQ(problems.size(), 1u) << result.err;
            EXPECT_NE(problems[0].find(target), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find("No space left on device"), std::string::npos)
                << problems[0];
            EXPECT_EQ(Entries(folder_),
                      existing ? std::vector<std::string>{output.file} : std::vector<std::string>{});
            if (existing) {
                EXPECT_EQ(ReadFile(target), kPrecious);
            }
        }
    }
}

// The same outputs where there is room: complete, and nothing beside them.
TEST(Outputs, WrittenWholeWithNothingBeside) {
    for (const OutputCase& output : OutputCases()) {
        SCOPED_TRACE(output.name);
        const std::string folder = NewFolder("room");
        const std::string target = folder + "/" + output.file;
        WriteText(target, kPrecious);
        const ToolResult result = RunTool(output.arguments(target));
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(Entries(folder), std::vector<std::string>{output.file});
        EXPECT_GT(ReadFile(target).size(), 1000u);
    }
}

// Writes to standard output that fail: exit 4 and one line, whatever is
// written there (a map's summary line included; the map itself is whole).
TEST(Outputs, AFailedWriteToStandardOutputIsExitFour) {
    const std::string folder = NewFolder("stdout");
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--info"},
        {"convert", "--help"},
        {Example("cube.obj")},
        {"-o", "-", Example("cube.obj")},
        {"-o", "-", "--format", "json", Example("cube.obj")},
        MapTo(folder + "/map.png"),
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(JoinLines(arguments));
        const ToolResult result = tool_run::RunToolWithStdout(arguments, "/dev/full");
        EXPECT_EQ(result.exit_code, 4) << result.err;
        EXPECT_EQ(JoinLines(ProblemLines(result)),
                  "tangent-host: error: standard output cannot be written: No space left on "
                  "device\n");
    }
}

// -o naming a device: written in place (a device cannot be renamed over),
// and a failed write there is exit 4 as well.
TEST(Outputs, RowsToAFullDeviceAreExitFour) {
    for (const char* format : {"tsv", "json"}) {
        const ToolResult result = RunTool(RowsTo("/dev/full", format));
        EXPECT_EQ(result.exit_code, 4) << result.err;
        EXPECT_EQ(ProblemLines(result).size(), 1u) << result.err;
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
    const ToolResult result = RunTool(RowsTo("/dev/null", "tsv"));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A refusal writes nothing: an existing output keeps every byte.
TEST(Outputs, ARefusalLeavesAnExistingOutputAsItWas) {
    struct Case {
        std::string name;
        std::string file;
        std::function<std::vector<std::string>(const std::string&)> arguments;
    };
    const std::vector<Case> cases = {
        {"rows of a mesh refused", "keep.tsv",
         [](const std::string& o) { return std::vector<std::string>{"-o", o, MeshWithoutTexcoords()}; }},
        {"JSON rows of a mesh refused", "keep.json",
         [](const std::string& o) {
             return std::vector<std::string>{"-o", o, "--format", "json", MeshWithoutTexcoords()};
         }},
        {"a map over a mesh refused", "keep.png",
         [](const std::string& o) {
             return std::vector<std::string>{"convert", MeshWithoutTexcoords(), "--object-space",
                                             BumpyMap(), "-o", o};
         }},
        {"a map from a missing image", "keep.png",
         [](const std::string& o) {
             return std::vector<std::string>{"convert", Example("sphere.obj"), "--object-space",
                                             "/nonexistent/in.png", "-o", o};
         }},
    };
    for (const Case& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const std::string folder = NewFolder("refusal");
        const std::string target = folder + "/" + refusal.file;
        WriteText(target, kPrecious);
        const ToolResult result = RunTool(refusal.arguments(target));
        EXPECT_EQ(result.exit_code, 2) << result.err;
        EXPECT_EQ(ReadFile(target), kPrecious);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{refusal.file});
    }
}

bool HoldsTemporary(const std::string& folder) {
    for (const std::string& name : Entries(folder)) {
        if (name.find(".part-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// SIGINT or SIGTERM while the map is being written: the program ends by
// the signal, the existing map is as it was and the temporary file is gone.
TEST(Outputs, AnInterruptedConvertLeavesNothing) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal_number));
        const std::string folder = NewFolder("interrupted");
        const std::string target = folder + "/map.png";
        WriteText(target, kPrecious);
        std::vector<std::string> arguments = MapTo(target);
        arguments.insert(arguments.end(), {"--size", "512x512"});
        const tool_run::RunningTool tool = tool_run::StartProgram(tool_run::ToolPath(), arguments);
        // signalled as soon as its temporary file shows: while it writes
        bool seen = false;
        for (int poll = 0; poll < 600000 && !seen; ++poll) {
            seen = HoldsTemporary(folder);
            if (!seen && waitpid(tool.pid, nullptr, WNOHANG) != 0) {
                break;
            }
            if (!seen) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        ASSERT_TRUE(seen) << "the map was written before it could be interrupted";
        kill(tool.pid, signal_number);
        const ToolResult result = tool_run::WaitTool(tool);
        EXPECT_EQ(result.signal, signal_number) << result.err;
        EXPECT_EQ(ReadFile(target), kPrecious);
        EXPECT_EQ(Entries(folder), std::vector<std::string>{"map.png"});
    }
}

// tangent-host alone, without tangent-host-convert beside it (an
// incomplete installation): `convert` is exit 5 with one line naming the
// program, not an error of the calculator.
TEST(Outputs, AMissingConvertProgramIsItsOwnExitCode) {
    const std::string folder = NewFolder("alone");
    const std::string tool = folder + "/tangent-host";
    fs::copy_file(tool_run::ToolPath(), tool);
    const ToolResult result = tool_run::WaitTool(tool_run::StartProgram(tool, {"convert", "--help"}));
    EXPECT_EQ(result.exit_code, 5) << result.err;
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_NE(result.err.find(folder + "/tangent-host-convert"), std::string::npos) << result.err;
}

}  // namespace
