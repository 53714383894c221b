#include "tools/tangent_host/import/import_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <vector>

#include "tools/tangent_host/import/child_output.h"
#include "tools/tangent_host/import/imported_file_transfer.h"
#include "tools/tangent_host/import/import_protocol.h"
#include "tools/tangent_host/import/memory_limit.h"

extern char** environ;

namespace tangent_host {

namespace {

using namespace import_protocol;

// The most of a refusal's text kept; it names one problem.
constexpr std::size_t kTextKept = 1 << 12;
// The most of the child's own output appended to the tool's line.
constexpr std::size_t kDiagnosticsShown = 200;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    void Close() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

struct Pipe {
    Descriptor read;
    Descriptor write;
};

[[noreturn]] void ThrowStartError(int error) {
    throw std::system_error(error, std::generic_category(), "cannot start the import");
}

// Close-on-exec, so that no other child of the tool keeps an end open.
void MakePipe(Pipe& pipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        ThrowStartError(errno);
    }
    pipe.read.Reset(ends[0]);
    pipe.write.Reset(ends[1]);
}

std::string OwnExecutable() {
    std::vector<char> path(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) {
        ThrowStartError(errno);
    }
    return std::string(path.data(), static_cast<std::size_t>(n));
}

// The child is the tool's own program in its import mode, started with
// posix_spawn rather than fork: the tool may hold threads (convert's image
// library starts some as it loads), and a forked copy of a process with
// threads may find a lock held by a thread it does not have.
pid_t StartChild(const std::string& path, const ImportSettings& settings,
                 const std::string& program_path, int result_fd, int diagnostics_fd,
                 int ran_out_fd) {
    std::string program = program_path.empty() ? OwnExecutable() : program_path;
    std::string mode = kMode;
    std::string normals(1, static_cast<char>('0' + static_cast<int>(settings.normals)));
    std::string needs{settings.texcoords_needed ? '1' : '0', settings.normals_needed ? '1' : '0'};
    std::string limit = std::to_string(settings.memory_limit);
    std::string file = path;
    std::array<char*, kArgumentCount + 1> argv{program.data(), mode.data(),  normals.data(),
                                               needs.data(),   limit.data(), file.data(),
                                               nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, diagnostics_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, diagnostics_fd, 2);
    posix_spawn_file_actions_adddup2(&actions, result_fd, kResultFd);
    posix_spawn_file_actions_adddup2(&actions, ran_out_fd, kRanOutFd);
    pid_t child = 0;
    const int error =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        ThrowStartError(error);
    }
    return child;
}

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

// Ends and reaps a child the tool stops waiting for, e.g. where the tool's
// own memory runs out while it receives the result.
class ChildGuard {
public:
    explicit ChildGuard(pid_t child) : child_(child) {}
    ~ChildGuard() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            int status = 0;
            while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    int Wait() {
        const int status = WaitFor(child_);
        child_ = 0;
        return status;
    }

private:
    pid_t child_;
};

// What the child handed back, as far as it got.
struct Received {
    char outcome = 0;            // 0: nothing came
    ImportedFile file;           // for kFile
    std::string text;            // for kRefused and kFailed
    std::string transfer_error;  // where the file came cut short
};

void Receive(ChildOutput& output, Received& received) {
    if (!output.TakeByte(received.outcome)) {
        received.outcome = 0;
        return;
    }
    if (received.outcome == kFile) {
        try {
            received.file = ReceiveImportedFile(output);
        } catch (const TransferError& error) {
            received.transfer_error = error.what();
        }
    } else if (received.outcome == kRefused || received.outcome == kFailed) {
        received.text = output.TakeRest(kTextKept);
    }
}

bool RanOut(int ran_out_fd) {
    const int flags = fcntl(ran_out_fd, F_GETFL);
    fcntl(ran_out_fd, F_SETFL, flags | O_NONBLOCK);
    char byte = 0;
    return read(ran_out_fd, &byte, 1) == 1;
}

std::string LimitText(std::uint64_t limit) {
    if (limit == 0) {
        return "needs more memory to import than there is";
    }
    return "needs more memory to import than the limit of " + SizeText(limit) +
           " (--max-memory)";
}

// The child's own output as one line's tail: its lines joined, control
// characters as spaces, cut at kDiagnosticsShown; empty where it printed
// nothing.
std::string DiagnosticsTail(const std::string& diagnostics) {
    std::string text;
    for (const char c : diagnostics) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            if (!text.empty() && text.back() != ' ') {
                text += "; ";
            }
        } else {
            text += byte < 0x20 || byte == 0x7f ? ' ' : c;
        }
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == ';')) {
        text.pop_back();
    }
    if (text.size() > kDiagnosticsShown) {
        text.resize(kDiagnosticsShown);
        text += "...";
    }
    return text.empty() ? text : ": " + text;
}

std::string EndText(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        return "Assimp's importer crashed on it (signal " + std::to_string(signal) +
               (name != nullptr ? std::string(", ") + name : std::string()) + ")";
    }
    return "the import ended with exit code " + std::to_string(WEXITSTATUS(status));
}

ImportedFile Judge(Received& received, int status, bool ran_out, const std::string& diagnostics,
                     std::uint64_t limit) {
    const bool ended_cleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A reader may catch the failed allocation and give up with a text of
    // its own, or crash as it unwinds: the limit is named all the same.
    if (received.outcome == kOutOfMemory || (ran_out && received.outcome != kFile)) {
        throw MemoryLimitError(LimitText(limit));
    }
    if (!ended_cleanly || received.outcome == 0) {
        throw InputError(EndText(status) + DiagnosticsTail(diagnostics));
    }
    switch (received.outcome) {
    case kFile:
        if (!received.transfer_error.empty()) {
            throw InputError(received.transfer_error);
        }
        return std::move(received.file);
    case kRefused:
        throw InputError(received.text);
    default:
        throw InputError("the import failed: " + received.text);
    }
}

}  // namespace

ImportedFile ImportInOwnProcess(const std::string& path, const ImportSettings& settings,
                                const std::string& program) {
    Pipe result;
    Pipe diagnostics;
    Pipe ran_out;
    MakePipe(result);
    MakePipe(diagnostics);
    MakePipe(ran_out);
    ChildGuard child(StartChild(path, settings, program, result.write.get(),
                                diagnostics.write.get(), ran_out.write.get()));
    result.write.Close();
    diagnostics.write.Close();
    ran_out.write.Close();

    ChildOutput output(result.read.get(), diagnostics.read.get());
    Received received;
    Receive(output, received);
    output.Finish();
    const int status = child.Wait();
    if (settings.show_library_output && !output.diagnostics().empty()) {
        std::fwrite(output.diagnostics().data(), 1, output.diagnostics().size(), stderr);
        std::fflush(stderr);
    }
    return Judge(received, status, RanOut(ran_out.read.get()), output.diagnostics(),
                   settings.memory_limit);
}

}  // namespace tangent_host
