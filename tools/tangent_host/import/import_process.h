// The import of a mesh file in a process of its own, under the memory limit
// of --max-memory.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_PROCESS_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_PROCESS_H

#include <string>

#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

// The import needed more memory than its limit allows.
class MemoryLimitError : public InputError {
public:
    using InputError::InputError;
};

// ImportMeshFile run in a child process whose address space is bounded by
// settings.memory_limit (RLIMIT_AS, 0: no bound), which streams the imported
// file back through a pipe (import_child.h: the same program, started anew
// in its import mode).  The tool's own process, where the calculation runs
// afterwards, is under no limit.  What the child prints itself (Assimp's
// readers, the C library as it ends a broken process) is kept from the
// terminal and told only where the import did not end cleanly, after the
// line's own text.
//
// Why a child process: the address-space limit turns an oversized request
// into std::bad_alloc at once, before any of it is touched, whichever of
// Assimp's readers makes it, where a watch on the resident size would act
// only once the pages are in use.  But Assimp's readers do not all clean up
// soundly when an allocation fails half-way (one deletes a scene it had not
// finished and crashes), and in the child such a crash ends only the child:
// the tool still refuses the file with one line, as a crash of the importer
// unless an allocation had failed before it.  Throws MemoryLimitError when
// the import ran out of memory, InputError when the file cannot be used or
// the import ended otherwise than by handing a file back.
//
// `program` is the program started in its import mode: either of the two,
// both have it; empty: the running one.
ImportedFile ImportInOwnProcess(const std::string& path, const ImportSettings& settings,
                                const std::string& program = {});

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_IMPORT_PROCESS_H
