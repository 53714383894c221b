// An imported file as bytes and back, for the import process to hand its
// result to the tool (import_process.h).  Both ends are the same program, so
// the records travel in their own layout; lengths are checked on reading all
// the same, so a short or garbled message is refused rather than read past.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORTED_FILE_TRANSFER_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORTED_FILE_TRANSFER_H

#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string EncodeImportedFile(const ImportedFile& file);

// Throws TransferError where the bytes are not one whole encoded file.
ImportedFile DecodeImportedFile(std::string_view bytes);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORTED_FILE_TRANSFER_H
