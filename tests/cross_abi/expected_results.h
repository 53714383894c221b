// What the module answers, to the bit, for the generated meshes and a few
// conversions: taken from the Linux module and checked against every build
// (tests/cross_abi_results_test.cpp on Linux and under MinGW-w64, the MSVC-ABI
// test host on the DLL for hosts built with MSVC).
#ifndef VELBROOK_TESTS_CROSS_ABI_EXPECTED_RESULTS_H
#define VELBROOK_TESTS_CROSS_ABI_EXPECTED_RESULTS_H

#include <stdint.h>

#include "sdk/plugin_sdk.h"
#include "tests/cross_abi/generated_mesh.h"

namespace cross_abi {

struct ExpectedCalculation {
    const char* name;
    MeshShape shape;
    uint32_t corners;
    uint64_t digest;
};

// From a few corners (the all-pairs welding pass) to a few thousand (the
// indexed one).
inline constexpr ExpectedCalculation kExpectedCalculations[] = {
    {"one cell", {1, 1, 11, false}, 6, 0x007DE0E4B536991Eull},
    {"4 by 3 cells with a NaN", {4, 3, 12, true}, 64, 0xBB4C8C83B6A63929ull},
    {"12 by 10 cells with a NaN", {12, 10, 13, true}, 578, 0xCA9189DA0AEC59B8ull},
    {"40 by 36 cells", {40, 36, 14, false}, 7122, 0xDEC405FAAFF5F86Dull},
    {"48 by 48 cells with a NaN", {48, 48, 15, true}, 11552, 0xB54B1304B3533B59ull},
};

struct ExpectedConversion {
    sdk::TangentBasis basis;
    sdk::Vec3 v;
    uint32_t object_to_tangent[3];
    uint32_t tangent_to_object[3];
};

inline constexpr ExpectedConversion kExpectedConversions[] = {
    {{{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, {0.25f, -0.5f, 2.0f},
     {0x3DF68CDCu, 0xBE768CDCu, 0x3F768CDCu}, {0x3DF68CDCu, 0xBE768CDCu, 0x3F768CDCu}},
    {{{0.1f, 0.2f, 0.9f}, {-0.3f, 0.8f, 0.1f}, {0.7f, 0.3f, -0.2f}}, {0.6f, 0.3f, -0.7f},
     {0x3F529FB1u, 0x3E037D2Cu, 0xBF0DBFF9u}, {0x3EA350E0u, 0x3EAFE0F1u, 0xBF622135u}},
    {{{0.0f, 0.0f, 0.0f}, {1e-30f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}}, {-1.0f, 1e-20f, 5.0f},
     {0x00000000u, 0x00000000u, 0xBF800000u}, {0xBF19999Au, 0xBF4CCCCDu, 0x00000000u}},
};

}  // namespace cross_abi

#endif  // VELBROOK_TESTS_CROSS_ABI_EXPECTED_RESULTS_H
