// Where the tool looks for the module when no --module is given, and for the
// programs of its subcommands: beside its own executable.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_MODULE_PATH_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_MODULE_PATH_H

#include <string>

namespace tangent_host {

// argv0 is used only where the running executable's own path is unknown.
std::string DefaultModulePath(const char* argv0);

// A file of that name in the running executable's folder.
std::string PathBesideTool(const char* argv0, const std::string& file_name);

// The program a subcommand's program starts in its import mode for each
// mesh file (import_process.h): tangent-host where it is beside it, since
// the subcommand's own program would first load its image and ray-tracing
// libraries for nothing; empty (the running program) where it is not.
std::string ImportChildProgram(const char* argv0);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_MODULE_PATH_H
