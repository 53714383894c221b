// What the tool reads from its import process: the result stream, read
// straight into the receiving vectors, while whatever the child prints on
// its stdout and stderr is collected beside it (a child blocked on a full
// stderr pipe would otherwise never finish its result).
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_CHILD_OUTPUT_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_CHILD_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/tangent_host/import/imported_file_transfer.h"

namespace tangent_host {

class ChildOutput : public ByteSource {
public:
    // Both descriptors are the reading ends of pipes; they stay the caller's.
    ChildOutput(int result_fd, int diagnostics_fd)
        : result_fd_(result_fd), diagnostics_fd_(diagnostics_fd) {}

    void Take(void* bytes, std::size_t size) override;
    std::uint64_t MostLeft() const override { return UINT64_MAX; }

    // The next byte of the result; false where it has ended.
    bool TakeByte(char& byte);
    // The result's rest, at most `most` bytes of it kept.
    std::string TakeRest(std::size_t most);
    // Reads both to their ends, the result's rest dropped.
    void Finish();

    // What the child printed, its first kDiagnosticsKept bytes.
    const std::string& diagnostics() const { return diagnostics_; }

    static constexpr std::size_t kDiagnosticsKept = 1 << 16;

private:
    // Up to `most` bytes of the result, 0 at its end, collecting the
    // diagnostics that arrive meanwhile.
    std::size_t ReadSome(char* into, std::size_t most);
    void ReadDiagnostics();

    int result_fd_;
    int diagnostics_fd_;   // -1 once at its end
    std::string diagnostics_;
};

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_CHILD_OUTPUT_H
