// Every program imports through the same bounded child process and says what
// went wrong in one line naming the file: a face index past its mesh's
// vertices refuses the file the same way on every run; an import child that
// crashes or is killed is the importer crashing on the file, with what the
// child printed after a colon and the memory limit unnamed; what libraries
// print on their own never reaches stderr as lines of its own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

extern char** environ;

namespace {

using map_files::MakeMap;
using map_files::SampleKind;
using map_files::Vector;
using tool_run::Example;
using tool_run::ReadFile;
using tool_run::RunTool;
using tool_run::TestData;
using tool_run::WriteTempFile;

enum class Program { Main, Convert, Bake };

std::string NameOf(Program program) {
    switch (program) {
        case Program::Main:
            return "Main";
        case Program::Convert:
            return "Convert";
        case Program::Bake:
            break;
    }
    return "Bake";
}

std::string FlatMap() {
    return map_files::WriteMapFile(
        "import-flat.png",
        MakeMap(8, 8, SampleKind::Code8, [](double, double) { return Vector{0, 0, 1}; }));
}

// The command that imports `mesh_file` and writes `output` (rows or a map).
std::vector<std::string> CommandFor(Program program, const std::string& mesh_file,
                                    const std::string& output,
                                    const std::vector<std::string>& options = {}) {
    std::vector<std::string> words;
    if (program == Program::Convert) {
        words = {"convert", mesh_file, "--object-space", FlatMap(), "-o", output};
    } else if (program == Program::Bake) {
        // the file both LOW and HIGH: LOW's import comes first
        words = {"bake", mesh_file, mesh_file, "--size", "8", "-o", output};
    } else {
        words = {mesh_file, "-o", output};
    }
    words.insert(words.end(), options.begin(), options.end());
    return words;
}

std::string OutputFor(Program program, const std::string& name) {
    std::string path = WriteTempFile(name + (program == Program::Main ? ".tsv" : ".png"), "");
    std::filesystem::remove(path);
    return path;
}

// Under valgrind a bake costs some ten seconds before it imports anything
// (OpenImageIO's and Embree's libraries loading), and its import is the same
// child as the other programs'; there its cases here are left to the plain
// builds, and tangent_host_bake_checked_tests takes the bake's imports
// through valgrind.
bool CostlyUnderValgrind(Program program) {
    const char* preload = std::getenv("LD_PRELOAD");
    return program == Program::Bake && preload != nullptr &&
           std::string(preload).find("vgpreload") != std::string::npos;
}

constexpr char kBakeUnderValgrind[] = "a bake under valgrind: see CostlyUnderValgrind";

class EveryProgram : public testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram,
                         testing::Values(Program::Main, Program::Convert, Program::Bake),
                         [](const auto& test_case) { return NameOf(test_case.param); });

// An importer that hands back indices past the end hands back other ones on
// another run; the file is refused by its first such face, before anything
// is calculated or written, and so the same way every time.
TEST_P(EveryProgram, RefuseAFaceIndexPastTheEndTheSameWayEveryRun) {
    if (CostlyUnderValgrind(GetParam())) {
        GTEST_SKIP() << kBakeUnderValgrind;
    }
    const std::string file = TestData("index_out_of_range.ply");
    const std::string output = OutputFor(GetParam(), "index_past_end");
    for (int run = 0; run < 5; ++run) {
        const auto result = RunTool(CommandFor(GetParam(), file, output));
        EXPECT_EQ(result.exit_code, 2) << "run " << run;
        EXPECT_EQ(result.err, "tangent-host: error: " + file +
                                  ": mesh 'mesh#0': face 1 names vertex 9, past the mesh's 4 "
                                  "vertices\n")
            << "run " << run;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(std::filesystem::exists(output)) << "run " << run;
    }
}

// A tool run the test can act on while it runs.
class RunningTool {
public:
    explicit RunningTool(const std::vector<std::string>& arguments) {
        // the children the test ends by a signal leave no core file behind
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
        err_path_ = WriteTempFile("running-err-" + std::to_string(++runs_), "");
        std::vector<std::string> words{TANGENT_HOST_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningTool() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    // The import child, once it runs its import mode; 0 where none came in
    // a minute (valgrind starts programs slowly).
    pid_t ImportChild() const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            if (const pid_t child = ChildInImportMode(); child > 0) {
                return child;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    // The exit code, -1 where the tool itself died from a signal.
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Err() const { return ReadFile(err_path_); }

private:
    pid_t ChildInImportMode() const {
        DIR* proc = opendir("/proc");
        pid_t found = 0;
        while (dirent* entry = proc != nullptr ? readdir(proc) : nullptr) {
            const std::string pid = entry->d_name;
            if (pid.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            const std::string stat = ReadFile("/proc/" + pid + "/stat");
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos) {
                continue;
            }
            int parent = 0;
            char state = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2 ||
                parent != pid_) {
                continue;
            }
            if (ReadFile("/proc/" + pid + "/cmdline").find("--import-child") != std::string::npos) {
                found = static_cast<pid_t>(std::stoi(pid));
                break;
            }
        }
        if (proc != nullptr) {
            closedir(proc);
        }
        return found;
    }

    static inline int runs_ = 0;
    pid_t pid_ = 0;
    std::string err_path_;
};

// A mesh file that is a FIFO no one writes: the import child waits on it
// until the test ends the child.  Whatever the test finds, a child still
// waiting is let go at the end (the FIFO opened for writing and closed: it
// reads an empty file), so that none is left behind.
class WaitingMeshFile {
public:
    explicit WaitingMeshFile(const std::string& name) : path_(WriteTempFile(name, "")) {
        std::filesystem::remove(path_);
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
    }
    ~WaitingMeshFile() {
        const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            close(fd);
        }
        std::filesystem::remove(path_);
    }
    WaitingMeshFile(const WaitingMeshFile&) = delete;
    WaitingMeshFile& operator=(const WaitingMeshFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

struct ChildEnd {
    const char* name;
    int signal;
    const char* printed;   // what the dying child writes on its stderr first
    const char* line_end;  // the tool's line after "FILE: "
};

void PrintTo(const ChildEnd& end, std::ostream* out) { *out << end.name; }

const ChildEnd kChildEnds[] = {
    // as glibc's allocator ends a process whose heap it finds broken
    {"Crashed", SIGABRT, "free(): invalid pointer\n",
     "Assimp's importer crashed on it (signal 6, Aborted): free(): invalid pointer"},
    {"CrashedSilently", SIGSEGV, "",
     "Assimp's importer crashed on it (signal 11, Segmentation fault)"},
    // as the kernel's OOM killer ends it
    {"Killed", SIGKILL, "", "Assimp's importer crashed on it (signal 9, Killed)"},
};

class ChildEnding : public testing::TestWithParam<std::tuple<Program, ChildEnd>> {};

TEST_P(ChildEnding, IsTheImporterCrashingOnTheFileInOneLine) {
    const auto [program, end] = GetParam();
    if (CostlyUnderValgrind(program)) {
        GTEST_SKIP() << kBakeUnderValgrind;
    }
    if (end.signal == SIGSEGV && UnderAddressSanitizer()) {
        GTEST_SKIP() << "AddressSanitizer turns a SIGSEGV into its own report and exit code 1";
    }
    const WaitingMeshFile waiting("waiting-" + NameOf(program) + end.name + ".obj");
    const std::string& mesh_file = waiting.path();
    const std::string output = OutputFor(program, std::string("crash-") + end.name);
    RunningTool tool(CommandFor(program, mesh_file, output, {"--max-memory", "4G"}));
    const pid_t child = tool.ImportChild();
    ASSERT_NE(child, 0) << "no import child came: " << tool.Err();
    if (*end.printed != '\0') {
        std::ofstream(std::string("/proc/") + std::to_string(child) + "/fd/2") << end.printed;
    }
    ASSERT_EQ(kill(child, end.signal), 0);

    EXPECT_EQ(tool.Wait(), 2);
    EXPECT_EQ(tool.Err(), "tangent-host: error: " + mesh_file + ": " + end.line_end + "\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ChildEnding,
    testing::Combine(testing::Values(Program::Main, Program::Convert, Program::Bake),
                     testing::ValuesIn(kChildEnds)),
    [](const auto& test_case) {
        return NameOf(std::get<0>(test_case.param)) + std::get<1>(test_case.param).name;
    });

// What a reader prints on its own while the file is refused all the same
// stays out of the tool's stderr; --verbose shows it as it was printed.
TEST_P(EveryProgram, KeepWhatAReaderPrintsOffTheirLine) {
    if (CostlyUnderValgrind(GetParam())) {
        GTEST_SKIP() << kBakeUnderValgrind;
    }
    const std::string file = std::string(ASSIMP_MODELS_DIR) + "/OpenGEX/empty_camera.ogex";
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << file << " is absent: install assimp-testmodels";
    }
    const std::string line = "tangent-host: error: " + file + ": holds no meshes\n";
    const auto result = RunTool(CommandFor(GetParam(), file, OutputFor(GetParam(), "ogex")));
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.err, line);

    const auto verbose =
        RunTool(CommandFor(GetParam(), file, OutputFor(GetParam(), "ogex"), {"--verbose"}));
    EXPECT_EQ(verbose.exit_code, 2);
    EXPECT_NE(verbose.err.find("nullptr returned by creating DDLNode.\n"), std::string::npos)
        << verbose.err;
    EXPECT_NE(verbose.err.find(line), std::string::npos) << verbose.err;
}

TEST_P(EveryProgram, MakeNormalsOnRequest) {
    if (CostlyUnderValgrind(GetParam())) {
        GTEST_SKIP() << kBakeUnderValgrind;
    }
    const std::string file = TestData("no_normals.obj");
    const std::string output = OutputFor(GetParam(), "made-normals");
    const auto refused = RunTool(CommandFor(GetParam(), file, output));
    EXPECT_EQ(refused.exit_code, 2);
    ASSERT_FALSE(refused.ErrLines().empty());
    EXPECT_NE(refused.err.find("tangent-host: error: " + file +
                               ": mesh 'flat' has no normals"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("(--normals smooth or --normals flat makes normals)\n"),
              std::string::npos)
        << refused.err;

    for (const char* making : {"smooth", "flat"}) {
        std::filesystem::remove(output);
        const auto made = RunTool(CommandFor(GetParam(), file, output, {"--normals", making}));
        EXPECT_EQ(made.exit_code, 0) << making << ": " << made.err;
        EXPECT_TRUE(std::filesystem::exists(output)) << making;
    }
}

// Every program reads --normals and --max-memory alike and refuses alike.
TEST_P(EveryProgram, ReadTheImportOptionsAlike) {
    if (CostlyUnderValgrind(GetParam())) {
        GTEST_SKIP() << kBakeUnderValgrind;
    }
    const std::string output = OutputFor(GetParam(), "options");
    const struct {
        std::vector<std::string> options;
        const char* line;
    } cases[] = {
        {{"--normals", "soft"}, "unknown --normals 'soft' (keep, smooth or flat)"},
        {{"--max-memory", "4GB"},
         "--max-memory '4GB' is not a size (a whole number of bytes, or with K, M, G or T after "
         "it)"},
    };
    const std::string help = GetParam() == Program::Main      ? " (tangent-host --help tells more)\n"
                             : GetParam() == Program::Convert ? " (tangent-host convert --help tells more)\n"
                                                              : " (tangent-host bake --help tells more)\n";
    for (const auto& c : cases) {
        const auto result = RunTool(CommandFor(GetParam(), Example("cube.obj"), output, c.options));
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.err, "tangent-host: error: " + std::string(c.line) + help);
    }
    const auto within = RunTool(CommandFor(GetParam(), Example("cube.obj"), output,
                                           {"--max-memory", "512M", "--normals", "keep"}));
    EXPECT_EQ(within.exit_code, 0) << within.err;
}

// libpng prints its own error line and OpenImageIO another as the reader
// is destroyed; the tool's one line holds what they say.
TEST(TruncatedPng, GivesExactlyOneLine) {
    const std::string whole = ReadFile(FlatMap());
    const std::string path = WriteTempFile("truncated.png", whole.substr(0, whole.size() / 2));
    const std::string output = OutputFor(Program::Convert, "from-truncated");
    const auto result =
        RunTool({"convert", Example("sphere.obj"), "--object-space", path, "-o", output});
    EXPECT_EQ(result.exit_code, 2);
    ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
    EXPECT_EQ(result.err.rfind("tangent-host: error: " + path + ": cannot be read", 0), 0u)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(output));

    // --verbose shows libpng's own line as well, before the tool's
    const auto verbose = RunTool(
        {"convert", Example("sphere.obj"), "--object-space", path, "-o", output, "--verbose"});
    EXPECT_EQ(verbose.exit_code, 2);
    ASSERT_EQ(verbose.ErrLines().size(), 2u) << verbose.err;
    EXPECT_EQ(verbose.ErrLines()[0].rfind("libpng error: ", 0), 0u) << verbose.err;
    EXPECT_EQ(verbose.ErrLines()[1], result.ErrLines()[0]);
}

}  // namespace
