/*
 * Hands the process over to a sibling program with exec, so the lines after that call run only
 * when it failed and the reason is still in errno.
 */
#include "tools/tangent_host/main/subcommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

#include "tools/tangent_host/common/console.h"
#include "tools/tangent_host/common/exit_codes.h"
#include "tools/tangent_host/common/module_path.h"

namespace tangent_host {

int RunSubcommand(const char* program, int argc, char** argv) {
    std::string path = PathBesideTool(argc > 0 ? argv[0] : nullptr, program);
#if defined(_WIN32)
    path += ".exe";
#endif
    // The suffix must be on by now, since appending could move the buffer that data() points into.
    std::vector<char*> arguments{path.data()};
    // argv[1], the subcommand's name, is dropped: "convert a.obj" becomes {path, "a.obj", null}.
    for (int i = 2; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
#if defined(_WIN32)
    _execv(path.c_str(), arguments.data());
#else
    execv(path.c_str(), arguments.data());
#endif
    PrintError("cannot run " + path + ": " + std::strerror(errno));
    return kCalculationFailed;
}

}  // namespace tangent_host
