#include "tools/tangent_host/import/import_child.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <new>
#include <string>

#include "tools/tangent_host/import/imported_file_transfer.h"
#include "tools/tangent_host/import/import_process.h"
#include "tools/tangent_host/import/import_protocol.h"
#include "tools/tangent_host/import/memory_limit.h"

namespace tangent_host {

namespace {

using namespace import_protocol;

// Writes through a buffer of its own, so that sending allocates nothing: an
// import that ran out of memory can still say so.  Lists larger than the
// buffer go to the pipe straight from their vectors.
class DescriptorSink : public ByteSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) {}

    void Put(const void* bytes, std::size_t size) override {
        if (size > sizeof buffer_ - used_) {
            Flush();
        }
        if (size >= sizeof buffer_) {
            WriteAll(static_cast<const char*>(bytes), size);
            return;
        }
        std::memcpy(buffer_ + used_, bytes, size);
        used_ += size;
    }

    void Flush() {
        WriteAll(buffer_, used_);
        used_ = 0;
    }

private:
    void WriteAll(const char* bytes, std::size_t size) {
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = write(fd_, bytes + written, size - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                throw TransferError("the tool stopped reading the import's result");
            }
            written += static_cast<std::size_t>(n);
        }
    }

    int fd_;
    char buffer_[1 << 16] = {};
    std::size_t used_ = 0;
};

// Tells the tool, once, that an allocation failed, before the failure is
// raised: a reader that crashes while it unwinds has still been refused
// memory, and the tool names the limit only then.
void NoteRanOut() {
    static bool noted = false;
    if (!noted) {
        noted = true;
        const char byte = kOutOfMemory;
        (void)!write(kRanOutFd, &byte, 1);
    }
    throw std::bad_alloc();
}

struct ChildArguments {
    std::string path;
    ImportSettings settings;
};

ChildArguments ArgumentsOf(char** argv) {
    ChildArguments arguments;
    arguments.settings.normals = static_cast<NormalMaking>(argv[2][0] - '0');
    arguments.settings.texcoords_needed = argv[3][0] == '1';
    arguments.settings.normals_needed = argv[3][1] == '1';
    const std::string limit = argv[4];
    std::from_chars(limit.data(), limit.data() + limit.size(), arguments.settings.memory_limit);
    arguments.path = argv[5];
    return arguments;
}

bool IsNeeds(const char* argument) {
    return std::strlen(argument) == static_cast<std::size_t>(kNeedsLength) &&
           std::strspn(argument, "01") == static_cast<std::size_t>(kNeedsLength);
}

void SendText(DescriptorSink& out, Outcome outcome, const char* text) {
    const char byte = outcome;
    out.Put(&byte, 1);
    out.Put(text, std::strlen(text));
}

void ImportAndSend(const ChildArguments& arguments, DescriptorSink& out) {
    ImportedFile file;
    try {
        LimitAddressSpace(arguments.settings.memory_limit);
        file = ImportMeshFile(arguments.path, arguments.settings);
    } catch (const std::bad_alloc&) {
        const char byte = kOutOfMemory;
        out.Put(&byte, 1);
        return;
    } catch (const InputError& error) {
        SendText(out, kRefused, error.what());
        return;
    } catch (const std::exception& error) {
        SendText(out, kFailed, error.what());
        return;
    }
    const char byte = kFile;
    out.Put(&byte, 1);
    SendImportedFile(file, out);
}

}  // namespace

// Only as the tool starts it: with the result's pipe open where the child
// writes it, so that a user who types the mode by chance writes nowhere.
bool IsImportChildCall(int argc, char** argv) {
    struct stat result {};
    return argc == kArgumentCount && std::strcmp(argv[1], kMode) == 0 &&
           argv[2][0] >= '0' && argv[2][0] <= '2' && argv[2][1] == '\0' && IsNeeds(argv[3]) &&
           fstat(kResultFd, &result) == 0 && S_ISFIFO(result.st_mode);
}

int RunImportChild(int /*argc*/, char** argv) {
    // a tool that stops reading ends the child through a failed write
    std::signal(SIGPIPE, SIG_IGN);
    std::set_new_handler(NoteRanOut);
    const ChildArguments arguments = ArgumentsOf(argv);
    try {
        DescriptorSink out(kResultFd);
        ImportAndSend(arguments, out);
        out.Flush();
    } catch (const TransferError&) {
        return 1;
    }
    return 0;
}

}  // namespace tangent_host
