/*
 * Reads two pipes side by side for one consumer. Every request for result bytes ends in ReadSome,
 * which waits on both descriptors and drains the diagnostics whenever they are ready, so the child
 * cannot stall on its printing while the result is awaited. Finish comes last and runs both
 * streams to their ends.
 */
#include "tools/tangent_host/import/child_output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tangent_host {

namespace {

[[noreturn]] void ThrowReadError() {
    throw std::system_error(errno, std::generic_category(),
                            "cannot read from the import process");
}

}  // namespace

void ChildOutput::Take(void* bytes, std::size_t size) {
    char* into = static_cast<char*>(bytes);
    // A pipe may hand over fewer bytes than asked, so reading goes on until size is used up; a
    // size of 0 reads nothing.
    while (size > 0) {
        const std::size_t n = ReadSome(into, size);
        if (n == 0) {
            throw TransferError("the import's result is cut short");
        }
        into += n;
        size -= n;
    }
}

bool ChildOutput::TakeByte(char& byte) { return ReadSome(&byte, 1) == 1; }

std::string ChildOutput::TakeRest(std::size_t most) {
    std::string rest;
    char buffer[4096];
    for (std::size_t n = 0; (n = ReadSome(buffer, sizeof buffer)) > 0;) {
        // Reading goes on past the limit and drops the surplus: with most at 5000, a first chunk
        // of 4096 is kept whole, a second gives 904.
        rest.append(buffer, std::min(n, most - std::min(most, rest.size())));
    }
    return rest;
}

void ChildOutput::Finish() {
    (void)TakeRest(0);
    while (diagnostics_fd_ >= 0) {
        ReadDiagnostics();
    }
}

std::size_t ChildOutput::ReadSome(char* into, std::size_t most) {
    for (;;) {
        pollfd watched[2] = {{result_fd_, POLLIN, 0}, {diagnostics_fd_, POLLIN, 0}};
        if (poll(watched, diagnostics_fd_ >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowReadError();
        }
        // Any event counts, not just POLLIN, since a closed writing end may report only POLLHUP.
        if (diagnostics_fd_ >= 0 && watched[1].revents != 0) {
            ReadDiagnostics();
        }
        if (watched[0].revents != 0) {
            const ssize_t n = read(result_fd_, into, most);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                ThrowReadError();
            }
            return static_cast<std::size_t>(n);
        }
    }
}

void ChildOutput::ReadDiagnostics() {
    char buffer[4096];
    const ssize_t n = read(diagnostics_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
        return;
    }
    if (n <= 0) {
        diagnostics_fd_ = -1;
        return;
    }
    const std::size_t room = kDiagnosticsKept - std::min(kDiagnosticsKept, diagnostics_.size());
    diagnostics_.append(buffer, std::min(room, static_cast<std::size_t>(n)));
}

}  // namespace tangent_host
