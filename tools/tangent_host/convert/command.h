// `tangent-host convert`: a normal map over a mesh's texture coordinates,
// from object space to the module's tangent space or back.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_CONVERT_COMMAND_H
#define VELBROOK_TOOLS_TANGENT_HOST_CONVERT_COMMAND_H

#include <string>
#include <vector>

#include "tools/tangent_host/convert/options.h"

namespace tangent_host {

// The arguments after "convert"; returns the tool's exit code.
int RunConvertCommand(const std::vector<std::string>& arguments, const char* argv0);

// The conversion itself, with the options already parsed.
int RunConvert(const ConvertOptions& options, const char* argv0);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_CONVERT_COMMAND_H
