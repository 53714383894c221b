// The module's answers for the generated meshes and conversions, to the bit,
// as expected_results.h records them for every build of the module: the same
// constants are checked by the test host built in MSVC's binary interface
// against the DLL for hosts built with MSVC.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "host/reporters.h"
#include "test_support/module_under_test.h"
#include "tests/bits.h"
#include "tests/cross_abi/expected_results.h"
#include "tests/cross_abi/generated_mesh.h"

namespace {

using cross_abi::GeneratedMesh;

TEST(CrossAbiResults, GeneratedMeshesGiveTheRecordedDigests) {
    for (const cross_abi::ExpectedCalculation& expected : cross_abi::kExpectedCalculations) {
        SCOPED_TRACE(expected.name);
        const auto mesh = std::make_unique<GeneratedMesh>(expected.shape);
        host::RecordingErrorReporter errors;
        EXPECT_EQ(testing_module::Calculator().Calculate(mesh.get(), nullptr, &errors, nullptr),
                  1.0f);
        EXPECT_TRUE(errors.errors().empty());
        EXPECT_EQ(mesh->appended_tangents(), expected.corners);
        EXPECT_EQ(mesh->digest(), expected.digest) << std::hex << "0x" << mesh->digest();
    }
}

TEST(CrossAbiResults, ConversionsGiveTheRecordedBits) {
    for (const cross_abi::ExpectedConversion& expected : cross_abi::kExpectedConversions) {
        const QuarvelC_SDK_105::Vec3 to_tangent =
            testing_module::Calculator().ObjectToTangent(expected.basis, expected.v);
        const QuarvelC_SDK_105::Vec3 to_object =
            testing_module::Calculator().TangentToObject(expected.basis, expected.v);
        EXPECT_EQ(testing_bits::Bits(to_tangent.x), expected.object_to_tangent[0]);
        EXPECT_EQ(testing_bits::Bits(to_tangent.y), expected.object_to_tangent[1]);
        EXPECT_EQ(testing_bits::Bits(to_tangent.z), expected.object_to_tangent[2]);
        EXPECT_EQ(testing_bits::Bits(to_object.x), expected.tangent_to_object[0]);
        EXPECT_EQ(testing_bits::Bits(to_object.y), expected.tangent_to_object[1]);
        EXPECT_EQ(testing_bits::Bits(to_object.z), expected.tangent_to_object[2]);
    }
}

}  // namespace
