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

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_MODULE_PATH_H
