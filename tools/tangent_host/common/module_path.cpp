/*
 * Builds paths to files that sit beside the running executable. RunningExecutable asks the
 * operating system for the program's own path and answers with an empty path on failure;
 * PathBesideTool then falls back to argv0 and joins the folder to the file name. The other two
 * functions go through it with the platform's fixed file names.
 */
#include "tools/tangent_host/common/module_path.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tangent_host {

namespace {

#if defined(_WIN32)
constexpr char kModuleFileName[] = "velbrook.dll";
constexpr char kMainProgramFileName[] = "tangent-host.exe";

std::filesystem::path RunningExecutable() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and reported with the full buffer size as its length, so
    // that length counts as a failure too.
    if (length == 0 || length >= path.size()) {
        return {};
    }
    path.resize(length);
    return std::filesystem::path(path);
}
#else
constexpr char kModuleFileName[] = "velbrook.so";
constexpr char kMainProgramFileName[] = "tangent-host";

std::filesystem::path RunningExecutable() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}
#endif

}  // namespace

std::string PathBesideTool(const char* argv0, const std::string& file_name) {
    std::filesystem::path executable = RunningExecutable();
    if (executable.empty() && argv0 != nullptr) {
        std::error_code error;
        executable = std::filesystem::absolute(argv0, error);
    }
    // With no executable path at all the parent is empty, and the result is the bare file name.
    return (executable.parent_path() / file_name).string();
}

std::string DefaultModulePath(const char* argv0) { return PathBesideTool(argv0, kModuleFileName); }

std::string ImportChildProgram(const char* argv0) {
    const std::string main_program = PathBesideTool(argv0, kMainProgramFileName);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(main_program, error);
    constexpr std::filesystem::perms kRunnable = std::filesystem::perms::owner_exec |
                                                 std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec;
    // One execute bit, whoever it is for, is enough. A missing file or a failed status gives an
    // empty string.
    const bool runnable = !error && std::filesystem::is_regular_file(status) &&
                          (status.permissions() & kRunnable) != std::filesystem::perms::none;
    return runnable ? main_program : std::string();
}

}  // namespace tangent_host
