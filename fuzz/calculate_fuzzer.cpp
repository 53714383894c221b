// libFuzzer target: every input is one Calculate case (fuzz/calculate_case.h)
// run through the module loaded by path, as the host loads it.  A failed
// check aborts, so libFuzzer keeps the input; crashes, leaks and undefined
// behaviour are caught by the sanitizers the target is built with.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/calculate_case.h"
#include "host/plugin_session.h"

namespace {

std::string ModulePath() {
    const char* path = std::getenv("VELBROOK_MODULE");
    return path != nullptr && *path != '\0' ? path : VELBROOK_MODULE_PATH;
}

// Loaded once, before the first input, so the module's coverage counters are
// known to libFuzzer from the start; unloaded at exit.
host::PluginSession& Session() {
    static host::PluginSession session(ModulePath());
    return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    Session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = fuzzing::RunCalculateCase(data, size, Session().calculator());
    if (!failure.empty()) {
        std::fprintf(stderr, "calculate case failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
