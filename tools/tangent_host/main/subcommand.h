// Subcommands that live in programs of their own beside tangent-host, so
// that the libraries only they need (OpenImageIO and the hundreds of
// libraries behind its format plug-ins) are loaded only when they run.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_MAIN_SUBCOMMAND_H
#define VELBROOK_TOOLS_TANGENT_HOST_MAIN_SUBCOMMAND_H

namespace tangent_host {

// `tangent-host convert ARGS` runs `tangent-host-convert ARGS`.
inline constexpr char kConvertProgram[] = "tangent-host-convert";

// Replaces this process with the program named, found beside this one,
// handing it the arguments after argv[1].  Returns only when that cannot
// be done (having said why), with the exit code for it.
int RunSubcommand(const char* program, int argc, char** argv);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_MAIN_SUBCOMMAND_H
