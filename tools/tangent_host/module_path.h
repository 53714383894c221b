// Where the tool looks for the module when no --module is given: beside its
// own executable.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_MODULE_PATH_H
#define VELBROOK_TOOLS_TANGENT_HOST_MODULE_PATH_H

#include <string>

namespace tangent_host {

// argv0 is used only where the running executable's own path is unknown.
std::string DefaultModulePath(const char* argv0);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_MODULE_PATH_H
