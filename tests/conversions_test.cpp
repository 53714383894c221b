// ObjectToTangent, TangentToObject and the two shader texts, through the
// interface table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "test_support/module_under_test.h"
#include "tests/bits.h"
#include "tests/reference_normalize.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using sdk::TangentBasis;
using sdk::Vec3;
using testing_bits::kNaN;
using testing_bits::Normalized;
using testing_bits::SameBits;
using testing_module::Calculator;

// normal, binormal, tangent
constexpr TangentBasis kIdentity{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
// Not of unit length (the squares add up to 0.83), so a conversion that forgot to normalise its
// result would show even with the identity frame.
constexpr Vec3 kV{0.3f, 0.5f, 0.7f};

// One frame and one vector with the expected result of each direction. The basis is written
// normal, binormal, tangent, the reverse of the x, y, z order in which the vector's components go
// with them.
struct ConversionCase {
    const char* what;
    TangentBasis basis;
    Vec3 v;
    Vec3 object_to_tangent;
    Vec3 tangent_to_object;
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.what; }

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

// Results are compared bit by bit, so the sign of a zero and the last digit of a rounding count;
// == would take -0.0f for 0.0f and could not match the NaN case at all.
TEST_P(Conversions, GiveTheRulesBits) {
    const ConversionCase& c = GetParam();
    EXPECT_TRUE(SameBits(Calculator().ObjectToTangent(c.basis, c.v), c.object_to_tangent));
    EXPECT_TRUE(SameBits(Calculator().TangentToObject(c.basis, c.v), c.tangent_to_object));
}

// Squared this is 1e-46, which rounds to 0 in single precision. The square of kSmall, 1e-40, is
// subnormal but not 0, so the two values lie on either side of the underflow.
const float kTiny = 1e-23f;
const float kSmall = 1e-20f;

// TangentToObject is expected to be v.x * tangent + v.y * binormal + v.z * normal, normalised: in
// the coplanar case (0.3 + 0.7, 0.5 + 0.7, 0), which is (1.0, 1.2, 0). The ObjectToTangent value
// there matches v dotted with binormal x normal, normal x tangent and tangent x binormal, without
// dividing by D. With a zero normal only the last product remains, so the result is 0, 0 and the
// sign of v.z.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, Conversions,
    ::testing::Values(
        ConversionCase{"identity", kIdentity, kV, Normalized(kV), Normalized(kV)},
        ConversionCase{"left-handed: D = -1, the same as the transpose",
                       {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
                       kV,
                       Normalized({0.3f, 0.5f, -0.7f}),
                       Normalized({0.3f, 0.5f, -0.7f})},
        // ObjectToTangent normalises its copies of the frame; TangentToObject
        // uses the frame as given: 0.3f * 3 is 0.90000004f
        ConversionCase{"scaled frame",
                       {{0, 0, 5}, {0, 2, 0}, {3, 0, 0}},
                       kV,
                       Normalized(kV),
                       Normalized({0.3f * 3.0f, 0.5f * 2.0f, 0.7f * 5.0f})},
        ConversionCase{"coplanar: D = 0, no failure",
                       {{1, 1, 0}, {0, 1, 0}, {1, 0, 0}},
                       kV,
                       {-0.5f, -0.5f, 0.70710677f},
                       Normalized({1.0f, 1.2f, 0.0f})},
        ConversionCase{"zero normal, v.z > 0", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, kV,
                       {0.0f, 0.0f, 1.0f}, Normalized({0.3f, 0.5f, 0.0f})},
        ConversionCase{"zero normal, v.z < 0",
                       {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
                       {0.3f, 0.5f, -0.7f},
                       {0.0f, 0.0f, -1.0f},
                       Normalized({0.3f, 0.5f, 0.0f})},
        ConversionCase{"zero frame", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, kV, {0, 0, 0}, {0, 0, 0}},
        ConversionCase{"zero vector", kIdentity, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        ConversionCase{"negative zero vector", kIdentity, {-0.0f, -0.0f, -0.0f},
                       {-0.0f, -0.0f, -0.0f}, {-0.0f, -0.0f, -0.0f}},
        // the single-precision squared length underflows: no normalising
        ConversionCase{"tiny vector", kIdentity, {kTiny, kTiny, kTiny},
                       Normalized({1, 1, 1}), {kTiny, kTiny, kTiny}},
        ConversionCase{"small vector", kIdentity, {kSmall, kSmall, kSmall},
                       Normalized({1, 1, 1}), Normalized({1, 1, 1})},
        ConversionCase{"NaN in v", kIdentity, {0.3f, kNaN, 0.7f}, {kNaN, kNaN, kNaN},
                       {kNaN, kNaN, kNaN}}));

TEST(ConversionsLeaveTheirArgumentsAlone, BasisAndVectorUnchanged) {
    // The axes have lengths 5, 2 and 3 on purpose: normalising this frame in place would change
    // its bytes, which a frame of unit axes would not reveal.
    const TangentBasis basis{{0, 0, 5}, {0, 2, 0}, {3, 0, 0}};
    const Vec3 v = kV;
    TangentBasis copy = basis;
    Vec3 v_copy = v;
    Calculator().ObjectToTangent(copy, v_copy);
    Calculator().TangentToObject(copy, v_copy);
    // the bytes, not the values: a conversion must not write its arguments at all
    // NOLINTBEGIN(bugprone-suspicious-memory-comparison)
    EXPECT_EQ(std::memcmp(&copy, &basis, sizeof basis), 0);
    EXPECT_EQ(std::memcmp(&v_copy, &v, sizeof v), 0);
    // NOLINTEND(bugprone-suspicious-memory-comparison)
}

TEST(ShaderTexts, AreExactAndStable) {
    // A row vector times a mat3 gives its dot product with each column, here tan, biNorm and norm.
    // The three blanks after the brace belong to the text.
    const std::string object_to_tangent =
        "vec3 OS2TS ( vec3 osNorm, vec3 tan, vec3 biNorm, vec3 norm ) {   return osNorm * "
        "mat3(tan,biNorm,norm); }";
    // The same product with the matrix transposed: the first column is tan.x, biNorm.x, norm.x, so
    // the result is the sum of the three axes weighted by tsNorm.
    const std::string tangent_to_object =
        "vec3 TS2OS ( vec3 tsNorm, vec3 tan, vec3 biNorm, vec3 norm ) {   return tsNorm * mat3 ( "
        "tan.x,biNorm.x,norm.x, tan.y,biNorm.y,norm.y,  tan.z,biNorm.z,norm.z);}";
    sdk::ITangentBasisCalculator& calculator = Calculator();
    // EXPECT_EQ on C strings compares addresses, so two calls have to hand out the same pointer.
    // The characters are compared below, through std::string.
    EXPECT_EQ(calculator.GetObjectToTangentGLSL(), calculator.GetObjectToTangentGLSL());
    EXPECT_EQ(calculator.GetTangentToObjectGLSL(), calculator.GetTangentToObjectGLSL());
    EXPECT_EQ(std::string(calculator.GetObjectToTangentGLSL()), object_to_tangent);
    EXPECT_EQ(std::string(calculator.GetTangentToObjectGLSL()), tangent_to_object);
    // Checks the literals in this test rather than the module: a blank lost where a literal is
    // split over two lines would change the length.
    EXPECT_EQ(object_to_tangent.size(), 105u);
    EXPECT_EQ(tangent_to_object.size(), 159u);
}

}  // namespace
