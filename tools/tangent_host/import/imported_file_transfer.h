// An imported file as a stream of bytes and back, for the import process to
// hand its result to the tool (import_process.h).  Both ends are the same
// program, so the records travel in their own layout, each list straight
// from its vector or into it: neither end holds a copy of the whole message.
// Lengths are checked on reading all the same, so a short or garbled message
// is refused rather than read past.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORTED_FILE_TRANSFER_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORTED_FILE_TRANSFER_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the sending end puts its bytes; throws TransferError where they
// cannot be passed on.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void Put(const void* bytes, std::size_t size) = 0;
};

// Where the receiving end takes them from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Exactly `size` bytes, or TransferError where the stream ends first.
    virtual void Take(void* bytes, std::size_t size) = 0;
    // At most how many bytes are still to come (a stream that cannot tell:
    // as many as may be), so that a garbled count is refused before it is
    // allocated.
    virtual std::uint64_t MostLeft() const = 0;
};

void SendImportedFile(const ImportedFile& file, ByteSink& out);
// Throws TransferError where the bytes are not one whole encoded file; what
// follows the file in the source is left unread.
ImportedFile ReceiveImportedFile(ByteSource& in);

// The same through a string, whole.
std::string EncodeImportedFile(const ImportedFile& file);
// Throws TransferError also where bytes follow the file.
ImportedFile DecodeImportedFile(std::string_view bytes);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORTED_FILE_TRANSFER_H
