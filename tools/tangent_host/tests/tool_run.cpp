/*
 * Runs a program as a child process with its output sent to files, then turns its end and those
 * files into a ToolResult. StartProgram picks the file names and spawns; WaitTool blocks until the
 * child ends and only then reads the files, so the two are called in that order, once each per
 * child. RunTool and RunToolWithStdout chain them for a run with nothing in between. Output files
 * and test inputs share one temporary folder, made on first use. The remaining functions build
 * paths and split text for the tests.
 */
#include "tools/tangent_host/tests/tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tool_run {

namespace {

// Made on first use, removed with everything in it when the program ends.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tangent-host-test-XXXXXX").string();
        // mkdtemp overwrites the X's in the buffer with the name it made, so pattern is the real
        // path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary directory");
        }
        path_ = pattern;
    }
    ~TempDirectory() {
        // With an error_code, a failed removal is ignored; the other overload would throw out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

const std::filesystem::path& TempDir() {
    static const TempDirectory directory;
    return directory.path();
}

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives "a", "",
// "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::vector<std::string> ToolResult::ErrLines() const { return SplitLines(err); }

RunningTool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& stdout_path) {
    static int run = 0;
    RunningTool tool;
    tool.out_path = (TempDir() / ("out" + std::to_string(run))).string();
    // Only the second name advances run, so both files of one child carry the same number and no
    // later child overwrites them.
    tool.err_path = (TempDir() / ("err" + std::to_string(run++))).string();

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        // argv points into the strings of words, so words must stay unchanged until the spawn.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    if (stdout_path.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, tool.out_path.c_str(), kWrite, 0600);
    } else {
        // No O_CREAT here, so the path must already exist. out_path is then never created, and
        // ToolResult::out comes back empty.
        posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, tool.err_path.c_str(), kWrite, 0600);
    // posix_spawn does not search PATH, and it returns its error number instead of setting errno.
    const int spawned = posix_spawn(&tool.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + words[0]);
    }
    return tool;
}

ToolResult WaitTool(const RunningTool& tool) {
    int status = 0;
    waitpid(tool.pid, &status, 0);

    ToolResult result;
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // exit_code keeps its -1 here, which tells a death by signal from any real exit code.
        result.signal = WTERMSIG(status);
    }
    result.out = ReadFile(tool.out_path);
    result.err = ReadFile(tool.err_path);
    return result;
}

ToolResult RunTool(const std::vector<std::string>& arguments) {
    return WaitTool(StartProgram(TANGENT_HOST_PATH, arguments));
}

ToolResult RunToolWithStdout(const std::vector<std::string>& arguments,
                             const std::string& stdout_path) {
    return WaitTool(StartProgram(TANGENT_HOST_PATH, arguments, stdout_path));
}

std::string ToolPath() { return TANGENT_HOST_PATH; }

std::string TempDirectoryPath() { return TempDir().string(); }

std::string Example(const std::string& name) { return std::string(EXAMPLES_DIR) + "/" + name; }

std::string TestData(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

std::string WriteTempFile(const std::string& name, const std::string& bytes) {
    std::string path = (TempDir() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<std::vector<std::string>> ParseTsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : SplitLines(text)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string::npos;
             tab = line.find('\t', start)) {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        // The text after the last tab is a field too: "a\t\tb" gives "a", "", "b", and an empty
        // line gives one empty field.
        fields.push_back(line.substr(start));
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::string TestNameOf(const std::string& file) {
    std::string name = file;
    for (char& c : name) {
        // The cast matters because isalnum is undefined for negative char values, which non-ASCII
        // bytes can be.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

std::string SummaryValue(const std::string& summary, const std::string& key) {
    for (const std::string& line : SplitLines(summary)) {
        // The match must begin at position 0, and the first such line wins: with key "size",
        // "size: 8x8" yields "8x8".
        if (line.rfind(key + ": ", 0) == 0) {
            return line.substr(key.size() + 2);
        }
    }
    return {};
}

}  // namespace tool_run
