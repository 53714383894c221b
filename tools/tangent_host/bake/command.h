// `tangent-host bake`: a normal map of HIGH's surface over LOW's texture
// coordinates, in the module's tangent space or in object space.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_BAKE_COMMAND_H
#define VELBROOK_TOOLS_TANGENT_HOST_BAKE_COMMAND_H

#include <string>
#include <vector>

namespace tangent_host {

// The arguments after "bake"; returns the tool's exit code.
int RunBakeCommand(const std::vector<std::string>& arguments, const char* argv0);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_BAKE_COMMAND_H
