#include "tools/tangent_host/common/output_file.h"

#include "tools/tangent_host/common/console.h"
#include "tools/tangent_host/common/exit_codes.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <vector>

namespace tangent_host {

namespace {

// The temporary files open now, for the signal handler to remove: a fixed
// table of pointers, as a handler may neither allocate nor lock.
constexpr int kSlots = 16;
std::array<std::atomic<const char*>, kSlots> g_temporaries{};

void RemoveTemporariesAndDie(int signal_number) {
    for (std::atomic<const char*>& slot : g_temporaries) {
        if (const char* path = slot.exchange(nullptr); path != nullptr) {
            unlink(path);
        }
    }
    // end as the signal would have ended the program, so that the caller
    // sees the interruption
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Once, for the signals that end a program from outside; one left ignored
// (nohup) stays ignored.
void InstallSignalHandlers() {
    static const bool installed = [] {
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = RemoveTemporariesAndDie;
            sigemptyset(&action.sa_mask);
            sigaction(signal_number, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

int Register(const char* path) {
    for (int i = 0; i < kSlots; ++i) {
        const char* empty = nullptr;
        if (g_temporaries[static_cast<std::size_t>(i)].compare_exchange_strong(empty, path)) {
            return i;
        }
    }
    return -1;   // more open at once than the table holds: not removed on a signal
}

void Unregister(int slot) {
    if (slot >= 0) {
        g_temporaries[static_cast<std::size_t>(slot)].store(nullptr);
    }
}

OutputError ErrorOf(const std::string& what, int error_number) {
    return OutputError(what + ": " + std::strerror(error_number));
}

// The permissions a new file gets from open(): 0666 less the umask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The file a rename must replace: a symbolic link's target, so that the link
// stays a link.
std::filesystem::path ResolvedTarget(const std::string& target) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(target, error);
    return error ? std::filesystem::path(target) : resolved;
}

bool SyncDirectory(const std::filesystem::path& directory) {
    const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return true;   // nothing more can be done for it
    }
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return synced;
}

}  // namespace

class OutputFile::StreamBuffer : public std::streambuf {
public:
    explicit StreamBuffer(OutputFile& file) : file_(file), buffer_(1 << 16) {
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        if (!file_.stream_error_.empty()) {
            return false;
        }
        try {
            file_.Write(buffer_.data(), pending);
        } catch (const OutputError& error) {
            file_.stream_error_ = error.what();
            return false;
        }
        return true;
    }

    OutputFile& file_;
    std::vector<char> buffer_;
};

OutputFile::OutputFile(const std::string& target)
    : target_(target), resolved_(ResolvedTarget(target).string()) {
    const std::filesystem::path resolved = resolved_;
    struct stat existing {};
    const bool exists = stat(resolved.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        throw OutputError("cannot be written: it is a folder");
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        fd_ = open(resolved.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) {
            throw ErrorOf("cannot be written", errno);
        }
        return;
    }
    temporary_ = (resolved.parent_path() / ("." + resolved.filename().string() + ".part-XXXXXX")).string();
    InstallSignalHandlers();
    // no signal between the file's making and its registration, or the
    // handler would not know to remove it
    sigset_t ending_signals;
    sigset_t previous;
    sigemptyset(&ending_signals);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&ending_signals, signal_number);
    }
    pthread_sigmask(SIG_BLOCK, &ending_signals, &previous);
    fd_ = mkostemp(temporary_.data(), O_CLOEXEC);
    const int error_number = errno;
    if (fd_ >= 0) {
        registered_slot_ = Register(temporary_.c_str());
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd_ < 0) {
        temporary_.clear();
        throw ErrorOf("cannot be written", error_number);
    }
    // a replaced file keeps its permissions; a new one gets those open() gives
    fchmod(fd_, exists ? (existing.st_mode & 07777) : NewFileMode());
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
    RemoveTemporary();
}

void OutputFile::RemoveTemporary() {
    // removed before it leaves the handler's table, so that a signal in
    // between finds at most a name that is gone
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
    }
    Unregister(registered_slot_);
    registered_slot_ = -1;
    temporary_.clear();
}

void OutputFile::Fail(const std::string& what, int error_number) {
    throw ErrorOf(what, error_number);
}

void OutputFile::Write(const void* data, std::size_t size) { WriteAt(data, size, size_); }

void OutputFile::WriteAt(const void* data, std::size_t size, std::uint64_t offset) {
    if (fd_ < 0) {
        throw OutputError("cannot be written: the file is closed");
    }
    const char* bytes = static_cast<const char*>(data);
    std::uint64_t at = offset;
    while (size > 0) {
        // a device written in place may not seek: it is written in order
        const ssize_t written = temporary_.empty() && at == size_
                                    ? write(fd_, bytes, size)
                                    : pwrite(fd_, bytes, size, static_cast<off_t>(at));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            Fail("cannot be written", written < 0 ? errno : ENOSPC);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
        at += static_cast<std::uint64_t>(written);
        size_ = std::max(size_, at);
    }
}

std::size_t OutputFile::ReadAt(void* data, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < size) {
        const ssize_t read = pread(fd_, static_cast<char*>(data) + done, size - done,
                                   static_cast<off_t>(offset + done));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        done += static_cast<std::size_t>(read);
    }
    return done;
}

std::ostream& OutputFile::stream() {
    if (!stream_) {
        buffer_ = std::make_unique<StreamBuffer>(*this);
        stream_ = std::make_unique<std::ostream>(buffer_.get());
    }
    return *stream_;
}

void OutputFile::Commit() {
    if (stream_) {
        stream_->flush();
        if (!stream_error_.empty()) {
            throw OutputError(stream_error_);
        }
        if (!*stream_) {
            throw OutputError("cannot be written: the stream failed");
        }
    }
    if (fd_ < 0) {
        throw OutputError("cannot be written: the file is closed");
    }
    const bool in_place = temporary_.empty();
    // a device written in place may have nothing to sync
    if (fsync(fd_) != 0 && !(in_place && (errno == EINVAL || errno == EROFS))) {
        Fail("cannot be written", errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        Fail("cannot be written", errno);
    }
    if (in_place) {
        return;
    }
    const std::filesystem::path resolved = resolved_;
    if (std::rename(temporary_.c_str(), resolved.c_str()) != 0) {
        Fail("cannot be written", errno);
    }
    Unregister(registered_slot_);
    registered_slot_ = -1;
    temporary_.clear();
    if (!SyncDirectory(resolved.parent_path())) {
        Fail("was written but its folder could not be synced", errno);
    }
}

int FinishStandardOutput(int exit_code) {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    const int error_number = errno;
    if (flushed && !std::cout.fail() && std::ferror(stdout) == 0) {
        return exit_code;
    }
    Console::OnStderr().Error(
        std::string("standard output cannot be written") +
        (error_number != 0 ? std::string(": ") + std::strerror(error_number) : std::string()));
    return kOutputFailed;
}

}  // namespace tangent_host
