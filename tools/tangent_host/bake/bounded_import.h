// The imports of a bake, each in a process of its own under the memory limit
// of --max-memory.  The main tool forks its import child; the bake cannot, as
// OpenImageIO's libraries start threads as they load and a process with
// threads is no place to fork from.  So the child is the small program
// tangent-host-import beside it, started afresh (posix_spawn), which writes
// the imported file to its standard output.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_BOUNDED_IMPORT_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_BOUNDED_IMPORT_H

#include <string>

#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

inline constexpr char kImportProgram[] = "tangent-host-import";

// The first byte of the child's message says what follows.
enum ImportOutcome : char {
    kFile = 'F',          // the encoded file
    kOutOfMemory = 'M',   // nothing
    kRefused = 'R',       // an InputError's text
    kFailed = 'X',        // any other exception's text
};

// Runs the import in a child; throws InputError as ImportMeshFile does, and
// when the import needed more memory than the limit or ended otherwise than
// by handing a file back.
ImportedFile ImportBounded(const std::string& path, const ImportSettings& settings,
                           const char* argv0);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_BOUNDED_IMPORT_H
