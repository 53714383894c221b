// What tangent-host's exit code tells, for every command.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_COMMON_EXIT_CODES_H
#define VELBROOK_TOOLS_TANGENT_HOST_COMMON_EXIT_CODES_H

namespace tangent_host {

enum ExitCode : int {
    kDone = 0,
    kCalculationFailed = 1,
    kBadInput = 2,
    kModuleUnusable = 3,
    kOutputFailed = 4,
    // a program of the tool's own (tangent-host-convert) is missing beside it
    // or cannot be started: an incomplete installation
    kProgramMissing = 5,
};

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_COMMON_EXIT_CODES_H
