// The imports of a bake, each in a process of its own under the memory limit
// of --max-memory.  The main tool forks its import child; this program cannot,
// as OpenImageIO's libraries start threads as they load and a process with
// threads is no place to fork from.  So the child is this program started
// afresh (posix_spawn) in its import mode, which writes the imported file to
// its standard output.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_BOUNDED_IMPORT_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_BOUNDED_IMPORT_H

#include <string>

#include "tools/tangent_host/import/mesh_import.h"

namespace tangent_host {

// The first argument that puts the program in its import mode.
inline constexpr char kImportChildArgument[] = "--import-child";

// Runs the import in a child; throws InputError as ImportMeshFile does, and
// when the import needed more memory than the limit or ended otherwise than
// by handing a file back.
ImportedFile ImportBounded(const std::string& path, const ImportSettings& settings,
                           const char* argv0);

// The import mode: argv after kImportChildArgument is PATH NORMALS LIMIT
// TEXCOORDS.  Returns the exit code.
int RunImportChild(int argc, char** argv);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_BOUNDED_IMPORT_H
