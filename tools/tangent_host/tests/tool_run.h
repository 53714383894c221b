// Runs the built tangent-host as a separate process and keeps what it said.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_TESTS_TOOL_RUN_H
#define VELBROOK_TOOLS_TANGENT_HOST_TESTS_TOOL_RUN_H

#include <string>
#include <vector>

namespace tool_run {

struct ToolResult {
    int exit_code = -1;      // -1 when the tool died from a signal
    int signal = 0;
    std::string out;
    std::string err;

    std::vector<std::string> ErrLines() const;
};

ToolResult RunTool(const std::vector<std::string>& arguments);

// With standard output going to stdout_path (opened for writing, as it is:
// /dev/full, a file on a full disk).
ToolResult RunToolWithStdout(const std::vector<std::string>& arguments,
                             const std::string& stdout_path);

// A program started and not yet waited for, so that a test can signal it.
struct RunningTool {
    int pid = -1;
    std::string out_path;
    std::string err_path;
};

// `program` (a path) with the arguments; its stdout to stdout_path when one
// is given.
RunningTool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& stdout_path = "");
ToolResult WaitTool(const RunningTool& tool);

// The built tangent-host.
std::string ToolPath();
// The folder of WriteTempFile's files.
std::string TempDirectoryPath();

std::string Example(const std::string& name);
std::string TestData(const std::string& name);

// A file of the test's own, removed when the test program ends.
std::string WriteTempFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& path);

// TSV text split into lines, each split at tabs.
std::vector<std::vector<std::string>> ParseTsv(const std::string& text);

// A test name from a file name: every character but letters and digits
// becomes '_'.
std::string TestNameOf(const std::string& file);

// The value after "key: " on the line that starts with it; empty when none.
std::string SummaryValue(const std::string& summary, const std::string& key);

}  // namespace tool_run

#endif  // VELBROOK_TOOLS_TANGENT_HOST_TESTS_TOOL_RUN_H
