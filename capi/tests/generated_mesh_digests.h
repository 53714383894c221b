// The digests of generated_mesh_digest.h for the cross-ABI meshes, taken
// from the Linux library and checked against every build of it.
#ifndef VELBROOK_CAPI_TESTS_GENERATED_MESH_DIGESTS_H
#define VELBROOK_CAPI_TESTS_GENERATED_MESH_DIGESTS_H

#include <stdint.h>

namespace capi_digest {

// In the order of cross_abi::kExpectedCalculations.
inline constexpr uint64_t kExpectedDigests[] = {
    0xCD2F92150730A496ull,
    0x3F1DE93FAED53860ull,
    0x024E1229E5C321CFull,
    0xD715B1B46C0C5B66ull,
    0x71ED08B3170427FCull,
};

}  // namespace capi_digest

#endif  // VELBROOK_CAPI_TESTS_GENERATED_MESH_DIGESTS_H
