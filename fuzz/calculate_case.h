// One fuzz case of Calculate: the input bytes become an in-memory mesh, a
// plan of which host call throws what, and the reporters; the case runs
// Calculate through the calculator's interface table and checks what a host
// may rely on.  Shared by the libFuzzer target and the regression test that
// replays the kept inputs.
#ifndef VELBROOK_FUZZ_CALCULATE_CASE_H
#define VELBROOK_FUZZ_CALCULATE_CASE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/plugin_sdk.h"

namespace fuzzing {

// The faces a case may have at most: the all-pairs pass is quadratic, and a
// short case keeps the fuzzer fast.
inline constexpr std::uint32_t kMaxFaces = 24;

// Runs one case.  Returns an empty text when every check held, otherwise a
// description of the first one that failed.  A crash, a leak or undefined
// behaviour is left to the sanitizers.
std::string RunCalculateCase(const std::uint8_t* data, std::size_t size,
                             QuarvelC_SDK_105::ITangentBasisCalculator& calculator);

}  // namespace fuzzing

#endif  // VELBROOK_FUZZ_CALCULATE_CASE_H
