// tangent-host-import: the bounded import of one of a bake's files, started
// by tangent-host-bake (bounded_import.h) as PROGRAM PATH NORMALS LIMIT
// TEXCOORDS_NEEDED NORMALS_NEEDED; it writes its message to its standard output.  A program of its
// own, without OpenImageIO or Embree, so that it starts in milliseconds.
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "tools/tangent_host/bake/bounded_import.h"
#include "tools/tangent_host/import/imported_file_transfer.h"
#include "tools/tangent_host/import/memory_limit.h"

namespace tangent_host {
namespace {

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

}  // namespace
}  // namespace tangent_host

int main(int argc, char** argv) {
    using namespace tangent_host;
    if (argc != 6) {
        return 2;
    }
    ImportSettings settings;
    settings.normals = static_cast<NormalMaking>(std::stoi(argv[2]));
    settings.memory_limit = std::stoull(argv[3]);
    settings.texcoords_needed = std::string_view(argv[4]) == "1";
    settings.normals_needed = std::string_view(argv[5]) == "1";
    bool sent = false;
    {
        const std::string message = ImportAsMessage(argv[1], settings);
        sent = WriteAll(STDOUT_FILENO, message);
    }
    return sent ? 0 : 1;
}
