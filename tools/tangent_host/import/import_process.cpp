#include "tools/tangent_host/import/import_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <system_error>

#include "tools/tangent_host/import/imported_file_transfer.h"
#include "tools/tangent_host/import/memory_limit.h"

namespace tangent_host {

namespace {

// The first byte of the child's message says what follows.
enum Outcome : char {
    kFile = 'F',          // the encoded file
    kOutOfMemory = 'M',   // nothing
    kRefused = 'R',       // an InputError's text
    kFailed = 'X',        // any other exception's text
};

std::string LimitText(std::uint64_t limit) {
    if (limit == 0) {
        return "needs more memory to import than there is";
    }
    return "needs more memory to import than the limit of " + SizeText(limit) +
           " (--max-memory)";
}

// The child's whole work, with everything it made freed before it ends.
std::string ImportAsMessage(const std::string& path, const ImportSettings& settings) {
    try {
        LimitAddressSpace(settings.memory_limit);
        return static_cast<char>(kFile) + EncodeImportedFile(ImportMeshFile(path, settings));
    } catch (const std::bad_alloc&) {
        return std::string(1, kOutOfMemory);
    } catch (const InputError& error) {
        return static_cast<char>(kRefused) + std::string(error.what());
    } catch (const std::exception& error) {
        return static_cast<char>(kFailed) + std::string(error.what());
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void RunChild(int fd, const std::string& path, const ImportSettings& settings) {
    bool sent = false;
    {
        const std::string message = ImportAsMessage(path, settings);
        sent = WriteAll(fd, message);
    }
    close(fd);
    // _exit: the parent's atexit handlers and buffered output are not ours
    _exit(sent ? 0 : 1);
}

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

// How the child ended where it did not hand back a message and end cleanly.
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

ImportedFile Unpack(const std::string& message, std::uint64_t limit) {
    const std::string_view rest = std::string_view(message).substr(1);
    switch (message[0]) {
    case kFile:
        return DecodeImportedFile(rest);
    case kOutOfMemory:
        throw MemoryLimitError(LimitText(limit));
    case kRefused:
        throw InputError(std::string(rest));
    default:
        throw InputError("the import failed: " + std::string(rest));
    }
}

}  // namespace

ImportedFile ImportInOwnProcess(const std::string& path, const ImportSettings& settings) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot start the import");
    }
    // whatever the tool has buffered must not be written twice
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        throw std::system_error(error, std::generic_category(), "cannot start the import");
    }
    if (child == 0) {
        close(pipe_ends[0]);
        RunChild(pipe_ends[1], path, settings);
    }
    close(pipe_ends[1]);
    std::string message;
    try {
        message = ReadAll(pipe_ends[0]);
    } catch (...) {
        close(pipe_ends[0]);
        WaitFor(child);
        throw;
    }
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
