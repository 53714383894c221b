/*
 * Runs one mesh import in a child process and turns what the child sends back into an ImportedFile
 * or an exception. The parent opens a pipe, spawns the child with its standard output on the
 * writing end, reads until the pipe closes, then collects the child's status. That status is
 * judged before the message: only exit code 0 with at least one byte received lets the first byte
 * choose between decoding and throwing.
 */
#include "tools/tangent_host/bake/bounded_import.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/tangent_host/common/module_path.h"
#include "tools/tangent_host/import/imported_file_transfer.h"
#include "tools/tangent_host/import/memory_limit.h"

extern char** environ;

namespace tangent_host {

namespace {


std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// An interrupted wait is repeated. With no option flags waitpid reports only a child that has
// ended, so the status is either an exit or a signal, the two cases EndText tells apart.
int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(),
                                    "cannot wait for the import process");
        }
    }
    return status;
}

std::string LimitText(std::uint64_t limit) {
    if (limit == 0) {
        return "needs more memory to import than there is";
    }
    return "needs more memory to import than the limit of " + SizeText(limit) +
           " (--max-memory)";
}

std::string EndText(int status, std::uint64_t limit) {
    std::string text;
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        text = "the import ended with signal " + std::to_string(signal) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    } else {
        text = "the import ended with exit code " + std::to_string(WEXITSTATUS(status));
    }
    if (limit != 0) {
        text += " under the memory limit of " + SizeText(limit) + " (--max-memory)";
    }
    return text;
}

// Needs at least one byte, which ImportBounded checks first. A message of 'R' followed by "no
// faces" becomes an InputError with the text "no faces"; a first byte that is none of the known
// ones is treated like kFailed.
ImportedFile Unpack(const std::string& message, std::uint64_t limit) {
    const std::string_view rest = std::string_view(message).substr(1);
    switch (message[0]) {
    case kFile:
        return DecodeImportedFile(rest);
    case kOutOfMemory:
        throw InputError(LimitText(limit));
    case kRefused:
        throw InputError(std::string(rest));
    default:
        throw InputError("the import failed: " + std::string(rest));
    }
}

// Starts the child with its standard output on the pipe's writing end.
pid_t SpawnChild(const std::string& program, std::vector<std::string> arguments, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output stays open across the exec, while both original ends,
    // opened with O_CLOEXEC, close in the child.
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno, and takes the path as given,
    // without a search of PATH.
    const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), "cannot start the import " + program);
    }
    return child;
}

}  // namespace

ImportedFile ImportBounded(const std::string& path, const ImportSettings& settings,
                           const char* argv0) {
    const std::string program = PathBesideTool(argv0, kImportProgram);
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot start the import");
    }
    pid_t child = 0;
    try {
        child = SpawnChild(program,
                           {program, path,
                            std::to_string(static_cast<int>(settings.normals)),
                            std::to_string(settings.memory_limit),
                            settings.texcoords_needed ? "1" : "0",
                            settings.normals_needed ? "1" : "0"},
                           pipe_ends[1]);
    } catch (...) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        throw;
    }
    // The parent's own copy of the writing end has to go before the read: while it is open the
    // pipe never reports its end and ReadAll would not return.
    close(pipe_ends[1]);
    // Read first, wait second: a child with more to send than the pipe holds blocks in its write,
    // and would never exit if the parent were already waiting for it.
    const std::string message = ReadAll(pipe_ends[0]);
    close(pipe_ends[0]);
    const int status = WaitFor(child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty()) {
        throw InputError(EndText(status, settings.memory_limit));
    }
    try {
        return Unpack(message, settings.memory_limit);
    } catch (const TransferError& error) {
        throw InputError(error.what());
    }
}

}  // namespace tangent_host
