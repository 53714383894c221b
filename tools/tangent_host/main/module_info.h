// --info: who the module says it is, and its two GLSL texts.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_MAIN_MODULE_INFO_H
#define VELBROOK_TOOLS_TANGENT_HOST_MAIN_MODULE_INFO_H

#include <cstdio>
#include <string>

#include "host/plugin_session.h"

namespace tangent_host {

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, upper-case hex.
std::string FormatGuid(const QuarvelC_SDK_105::GUID& guid);

void PrintModuleInfo(std::FILE* out, const host::PluginSession& session);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_MAIN_MODULE_INFO_H
