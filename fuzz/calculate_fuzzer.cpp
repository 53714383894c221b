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
#include "test_support/module_under_test.h"

// The module is loaded once, before the first input, so its coverage counters
// are known to libFuzzer from the start; it is unloaded at exit.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    testing_module::Session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = fuzzing::RunCalculateCase(data, size, testing_module::Calculator());
    if (!failure.empty()) {
        std::fprintf(stderr, "calculate case failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
