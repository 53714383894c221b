// The plain-array C interface against the module's Calculate through the
// plug-in table on the same meshes, bit for bit; its progress reports; and
// every kind of bad input refused with its message and no write outside (or
// inside) the caller's arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "capi/tests/generated_mesh_digest.h"
#include "capi/tests/generated_mesh_digests.h"
#include "capi/tests/plain_mesh.h"
#include "tests/cross_abi/expected_results.h"
#include "host/text.h"
#include "tests/bits.h"
#include "test_support/module_under_test.h"
#include "velbrook/velbrook.h"

namespace {

using capi_testing::CApiResults;
using capi_testing::CornerResults;
using capi_testing::PlainMesh;
using capi_testing::RandomMesh;
using capi_testing::RandomMeshShape;
using capi_testing::TableResults;
using QuarvelC_SDK_105::TangentBasis;
using QuarvelC_SDK_105::Vec3;
using testing_bits::SameBits;

// Three floats per corner: corner 2 is read from floats 6, 7 and 8.
Vec3 VectorAt(const std::vector<float>& values, std::size_t corner) {
    return {values[corner * 3], values[corner * 3 + 1], values[corner * 3 + 2]};
}

// The sizes are asserted first so that the loop does not read past a shorter actual array. A
// failed ASSERT leaves just this helper, not the calling test.
void ExpectSameResults(const CornerResults& actual, const CornerResults& expected) {
    ASSERT_EQ(actual.tangents.size(), expected.tangents.size());
    ASSERT_EQ(actual.binormals.size(), expected.binormals.size());
    for (std::size_t corner = 0; corner < expected.welded.size(); ++corner) {
        EXPECT_TRUE(SameBits(VectorAt(actual.tangents, corner), VectorAt(expected.tangents, corner)))
            << "tangent of corner " << corner;
        EXPECT_TRUE(
            SameBits(VectorAt(actual.binormals, corner), VectorAt(expected.binormals, corner)))
            << "binormal of corner " << corner;
    }
    EXPECT_EQ(actual.welded, expected.welded);
}

class BundledExample : public ::testing::TestWithParam<const char*> {};

TEST_P(BundledExample, GivesTheTableCallsBits) {
    const PlainMesh mesh =
        capi_testing::ReadObj(std::string(VELBROOK_EXAMPLES_DIR) + "/" + GetParam());
    // An example without faces would make both sides empty and the comparison pass with nothing
    // compared.
    ASSERT_FALSE(mesh.corner_counts.empty());
    ExpectSameResults(CApiResults(mesh), TableResults(mesh));
}

INSTANTIATE_TEST_SUITE_P(Examples, BundledExample,
                         ::testing::Values("cube.obj", "plane_mirrored.obj", "sphere.obj"));

struct RandomCase {
    const char* name;
    RandomMeshShape shape;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const RandomCase& random_case, std::ostream* out) { *out << random_case.name; }

class RandomMeshes : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomMeshes, GiveTheTableCallsBits) {
    // The trace adds the seed to a failure's text; without it the 20 meshes of one shape could not
    // be told apart.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const PlainMesh mesh = RandomMesh(seed, GetParam().shape);
        ExpectSameResults(CApiResults(mesh), TableResults(mesh));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RandomMeshes,
    ::testing::Values(RandomCase{"triangles", {300, 50, false, false}},
                      RandomCase{"mixed", {300, 50, true, false}},
                      RandomCase{"welded_tightly", {400, 6, true, false}},
                      RandomCase{"special_values", {300, 40, true, true}}),
    [](const ::testing::TestParamInfo<RandomCase>& param) { return std::string(param.param.name); });

// The three attributes interleaved in one buffer of 40-byte vertices (with
// padding between), read through their strides, give the packed arrays' bits.
TEST(Strides, InterleavedAttributesGiveThePackedBits) {
    const PlainMesh mesh = RandomMesh(7, {250, 30, true, false});
    constexpr std::size_t kFloatsPerVertex = 10;  // position, texcoord, normal, 2 unused
    // The copy loop uses one vertex number for all three attributes, so it needs a mesh with as
    // many texcoords and normals as positions.
    const std::size_t vertices = mesh.positions.size() / 3;
    // The filler of 99 stays in the two unused floats of each vertex, so a read at a wrong offset
    // or stride is likely to change the results.
    std::vector<float> interleaved(vertices * kFloatsPerVertex, 99.0f);
    for (std::size_t vertex = 0; vertex < vertices; ++vertex) {
        float* at = &interleaved[vertex * kFloatsPerVertex];
        // Byte counts: 12 for three floats, 8 for two. The texcoord follows at float 3, the normal
        // at float 5, and floats 8 and 9 stay unused.
        std::memcpy(at, &mesh.positions[vertex * 3], 12);
        std::memcpy(at + 3, &mesh.texcoords[vertex * 2], 8);
        std::memcpy(at + 5, &mesh.normals[vertex * 3], 12);
    }
    velbrook_mesh view = mesh.View();
    // 10 floats of 4 bytes make 40, so the texcoord of vertex 2 is at byte 2 * 40 + 12 = 92.
    const std::size_t stride = kFloatsPerVertex * sizeof(float);
    view.positions = {interleaved.data(), vertices, stride};
    view.texcoords = {interleaved.data() + 3, vertices, stride};
    view.normals = {interleaved.data() + 5, vertices, stride};
    ExpectSameResults(CApiResults(view, mesh.corners()), CApiResults(mesh));
}

TEST(Progress, ReportsTheRunsFourStagesInOrder) {
    const PlainMesh mesh = RandomMesh(3, {20, 10, true, false});
    std::vector<std::pair<std::string, int>> reports;
    // A lambda without captures converts to the plain function pointer the interface takes, so the
    // vector has to travel through the context pointer.
    const auto record = [](void* context, const char* text, int percent) {
        static_cast<std::vector<std::pair<std::string, int>>*>(context)->emplace_back(text,
                                                                                      percent);
    };
    std::vector<float> tangents(mesh.corners() * 3);
    std::vector<float> binormals(mesh.corners() * 3);
    const velbrook_output output{tangents.data(), binormals.data(), nullptr, mesh.corners()};
    const velbrook_mesh view = mesh.View();
    ASSERT_EQ(velbrook_calculate(&view, &output, record, &reports, nullptr, 0), VELBROOK_OK);
    // The texts stop after "for " because an array mesh has no name to add. The last report, an
    // empty text at 0 percent, belongs to the expected sequence; comparing whole vectors checks
    // order and number together.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Calculating triangle tangents for ", 0},
        {"Calculating vertex tangents for ", 50},
        {"Finished calculating tangents for ", 100},
        {"", 0}};
    EXPECT_EQ(reports, expected);
}

TEST(EmptyMesh, SucceedsAndWritesNothing) {
    // All pointers are null and all counts 0: the checks accept this because there is no element,
    // face or corner to read or write.
    const velbrook_mesh mesh{};
    const velbrook_output output{};
    char message[16] = "unchanged";
    EXPECT_EQ(velbrook_calculate(&mesh, &output, nullptr, nullptr, message, sizeof message),
              VELBROOK_OK);
    EXPECT_STREQ(message, "");
}

// ---------------------------------------------------------------------------
// Bad input: a valid mesh of a triangle and a quad (7 corners, 5 vertices),
// changed by each case in one way.

struct Call {
    // Owns the arrays that mesh points into once the view is taken. A copy of a Call would keep
    // pointing at the first one's arrays, so the view has to be taken again after a copy.
    PlainMesh plain;
    velbrook_mesh mesh{};
    velbrook_output output{};
    // When set, velbrook_calculate is given null in place of the struct's address; a flag is
    // needed since mesh and output are members and cannot be null themselves.
    bool null_mesh = false;
    bool null_output = false;
};

constexpr std::size_t kCorners = 7;
constexpr std::size_t kGuard = 4;  // floats past the end the call must not touch
constexpr float kUntouched = -1234.5f;

PlainMesh TriangleAndQuad() {
    PlainMesh mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0};
    mesh.texcoords = {0, 0, 1, 0, 1, 1, 0, 1, 2, 0};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.corner_counts = {3, 4};
    // The first three indices are the triangle's corners, the last four the quad's. Using vertex 4
    // early makes the case of the short normal array fail at face 0 corner 1.
    mesh.position_indices = {1, 4, 2, 0, 1, 2, 3};
    mesh.texcoord_indices = mesh.position_indices;
    mesh.normal_indices = mesh.position_indices;
    return mesh;
}

struct BadInput {
    const char* name;
    // Runs twice for each case, once for the arrays and once for the views, so it has to give the
    // same result when repeated and must not read through the views, which are still null the
    // first time.
    void (*spoil)(Call&);
    int status;
    const char* message;
};

// The messages pin the exact wording and numbers. Entry 6 of position_indices is the quad's last
// corner, 3 + 3, hence face 1 corner 3. The cases with 2^32 faces and with 2305843009213693951
// elements need a 64-bit size_t.
const BadInput kBadInputs[] = {
    {"null_mesh", [](Call& call) { call.null_mesh = true; }, VELBROOK_ERROR_ARGUMENT,
     "mesh is null"},
    {"null_output", [](Call& call) { call.null_output = true; }, VELBROOK_ERROR_ARGUMENT,
     "output is null"},
    {"null_positions", [](Call& call) { call.mesh.positions.data = nullptr; },
     VELBROOK_ERROR_ARGUMENT, "positions is null but its count is 5"},
    {"null_corner_counts", [](Call& call) { call.mesh.corner_counts = nullptr; },
     VELBROOK_ERROR_ARGUMENT, "corner_counts is null but the mesh has 2 faces"},
    {"null_normal_indices", [](Call& call) { call.mesh.normal_indices = nullptr; },
     VELBROOK_ERROR_ARGUMENT, "normal_indices is null but the mesh has 2 faces"},
    {"null_tangents", [](Call& call) { call.output.tangents = nullptr; },
     VELBROOK_ERROR_ARGUMENT, "output tangents is null but the mesh has 7 corners"},
    {"null_binormals", [](Call& call) { call.output.binormals = nullptr; },
     VELBROOK_ERROR_ARGUMENT, "output binormals is null but the mesh has 7 corners"},
    {"five_corners", [](Call& call) { call.plain.corner_counts[1] = 5; },
     VELBROOK_ERROR_ARGUMENT, "face 1 has 5 corners; a face has 3 or 4"},
    {"two_corners", [](Call& call) { call.plain.corner_counts[0] = 2; },
     VELBROOK_ERROR_ARGUMENT, "face 0 has 2 corners; a face has 3 or 4"},
    {"position_index_past_the_end", [](Call& call) { call.plain.position_indices[6] = 5; },
     VELBROOK_ERROR_ARGUMENT, "position index 5 of face 1 corner 3 is past the end (5 elements)"},
    {"texcoord_index_past_the_end",
     [](Call& call) { call.plain.texcoord_indices[1] = 0xFFFFFFFFu; }, VELBROOK_ERROR_ARGUMENT,
     "texcoord index 4294967295 of face 0 corner 1 is past the end (5 elements)"},
    {"normal_index_past_a_short_array", [](Call& call) { call.mesh.normals.count = 2; },
     VELBROOK_ERROR_ARGUMENT, "normal index 4 of face 0 corner 1 is past the end (2 elements)"},
    {"output_too_small", [](Call& call) { call.output.corner_capacity = kCorners - 1; },
     VELBROOK_ERROR_ARGUMENT, "the output has room for 6 corners; the mesh has 7"},
    {"face_count_over_32_bits",
     [](Call& call) { call.mesh.face_count = std::size_t{1} << 32; }, VELBROOK_ERROR_ARGUMENT,
     "face count 4294967296 does not fit 32 bits"},
    {"stride_shorter_than_an_element", [](Call& call) { call.mesh.texcoords.stride = 4; },
     VELBROOK_ERROR_ARGUMENT, "texcoords: stride 4 is shorter than one element (8 bytes)"},
    {"unaligned_stride", [](Call& call) { call.mesh.normals.stride = 14; },
     VELBROOK_ERROR_ARGUMENT, "normals: data and stride must be aligned to 4 bytes"},
    {"count_overflowing_the_address_space",
     [](Call& call) { call.mesh.positions.count = std::numeric_limits<std::size_t>::max() / 8; },
     VELBROOK_ERROR_ARGUMENT,
     "positions: 2305843009213693951 elements of stride 12 overflow the address space"},
};

void PrintTo(const BadInput& bad_input, std::ostream* out) { *out << bad_input.name; }

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreRefusedWithTheirMessageAndWriteNothing) {
    Call call;
    call.plain = TriangleAndQuad();
    GetParam().spoil(call);  // the cases that change the arrays
    // Keeps just the arrays, with what the first spoil changed in them, and resets the flags and
    // views it may have touched.
    call = Call{call.plain};
    // Has to follow the assignment above: velbrook_mesh holds bare pointers, and these must point
    // into the arrays call.plain now owns.
    call.mesh = call.plain.View();
    // 21 floats for the corners and 4 of guard make 25; the capacity below is given as 7 corners,
    // so the guard lies outside what the call may use.
    std::vector<float> tangents(kCorners * 3 + kGuard, kUntouched);
    std::vector<float> binormals(kCorners * 3 + kGuard, kUntouched);
    std::vector<velbrook_uint32> welded(kCorners + kGuard, 77);
    call.output = {tangents.data(), binormals.data(), welded.data(), kCorners};
    GetParam().spoil(call);  // the cases that change the views

    char message[200];
    std::memset(message, 'x', sizeof message);
    const int status =
        velbrook_calculate(call.null_mesh ? nullptr : &call.mesh,
                           call.null_output ? nullptr : &call.output, nullptr, nullptr, message,
                           sizeof message);
    EXPECT_EQ(status, GetParam().status);
    EXPECT_STREQ(message, GetParam().message);
    // Covers the room for the corners as well as the guard: a refused call must not leave partial
    // results.
    for (const float value : tangents) {
        EXPECT_TRUE(testing_bits::SameFloat(value, kUntouched));
    }
    for (const float value : binormals) {
        EXPECT_TRUE(testing_bits::SameFloat(value, kUntouched));
    }
    for (const velbrook_uint32 value : welded) {
        EXPECT_EQ(value, 77u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& param) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold just letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST(Messages, AreCutToTheCallersBufferAndTerminated) {
    char message[8];
    std::memset(message, 'x', sizeof message);
    // The array has 8 bytes but the call is told 5: four characters of "mesh is null" and the
    // terminator fit in bytes 0 to 4, and byte 5 must keep its x.
    EXPECT_EQ(velbrook_calculate(nullptr, nullptr, nullptr, nullptr, message, 5),
              VELBROOK_ERROR_ARGUMENT);
    EXPECT_STREQ(message, "mesh");
    EXPECT_EQ(message[5], 'x');
    // no buffer at all is no fault
    EXPECT_EQ(velbrook_calculate(nullptr, nullptr, nullptr, nullptr, nullptr, 100),
              VELBROOK_ERROR_ARGUMENT);
}

// ---------------------------------------------------------------------------
// Conversions, version and the GLSL texts.

std::vector<float> RandomFloats(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 1e-23f};
    std::vector<float> values(count);
    for (std::size_t at = 0; at < count; ++at) {
        // Every 17th value from index 5 on is special. Indices 5, 22, 39, 56 and 73 leave 0, 2, 4,
        // 1 and 3 modulo 5, so all five specials turn up: 0, NaN, 1e-23, -0 and infinity.
        values[at] = at % 17 == 5 ? specials[at % 5] : value(random);
    }
    return values;
}

TEST(Conversions, GiveTheTableCallsBitsOverArrays) {
    constexpr std::size_t kCount = 500;
    const std::vector<float> bases = RandomFloats(kCount * 9, 1);
    const std::vector<float> vectors = RandomFloats(kCount * 3, 2);
    auto& calculator = testing_module::Calculator();
    for (const bool to_tangent : {true, false}) {
        SCOPED_TRACE(to_tangent ? "object to tangent" : "tangent to object");
        std::vector<float> results(kCount * 3);
        const auto convert = to_tangent ? velbrook_object_to_tangent : velbrook_tangent_to_object;
        ASSERT_EQ(convert(bases.data(), vectors.data(), results.data(), kCount, nullptr, 0),
                  VELBROOK_OK);
        // in place: the results over the vectors
        std::vector<float> in_place = vectors;
        // Checks that each vector is read before its result overwrites it; the expected values
        // below still come from the untouched vectors.
        ASSERT_EQ(convert(bases.data(), in_place.data(), in_place.data(), kCount, nullptr, 0),
                  VELBROOK_OK);
        // The table converts one vector per call, so the array call is compared element by
        // element; memcpy fills the basis from 9 floats without a pointer cast.
        for (std::size_t at = 0; at < kCount; ++at) {
            TangentBasis basis{};
            std::memcpy(&basis, &bases[at * 9], sizeof basis);
            const Vec3 vector = VectorAt(vectors, at);
            const Vec3 expected = to_tangent ? calculator.ObjectToTangent(basis, vector)
                                             : calculator.TangentToObject(basis, vector);
            EXPECT_TRUE(SameBits(VectorAt(results, at), expected)) << "vector " << at;
            EXPECT_TRUE(SameBits(VectorAt(in_place, at), expected)) << "vector " << at;
        }
    }
}

TEST(Conversions, RefuseNullArraysAndOverflowingCounts) {
    const float basis[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const float vector[3] = {1, 2, 3};
    // The fives show at the end that none of the calls below wrote a result.
    float result[3] = {5, 5, 5};
    char message[100];
    EXPECT_EQ(velbrook_object_to_tangent(nullptr, vector, result, 1, message, sizeof message),
              VELBROOK_ERROR_ARGUMENT);
    EXPECT_STREQ(message, "bases is null but the count is 1");
    // The count of 3 exceeds the one-element arrays, but the null results end the call before it
    // reads from them.
    EXPECT_EQ(velbrook_tangent_to_object(basis, vector, nullptr, 3, message, sizeof message),
              VELBROOK_ERROR_ARGUMENT);
    EXPECT_STREQ(message, "results is null but the count is 3");
    // A basis takes 36 bytes, so with 64-bit sizes the largest accepted count is SIZE_MAX / 36,
    // about 5.1e17; SIZE_MAX / 16, about 1.15e18, is refused before the loop starts.
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 16;
    EXPECT_EQ(velbrook_tangent_to_object(basis, vector, result, huge, message, sizeof message),
              VELBROOK_ERROR_ARGUMENT);
    EXPECT_STREQ(message, "count 1152921504606846975 overflows the address space");
    // A count of 0 is tested before the pointers, so nulls are accepted with it.
    EXPECT_EQ(velbrook_object_to_tangent(nullptr, nullptr, nullptr, 0, message, sizeof message),
              VELBROOK_OK);
    for (const float value : result) {
        EXPECT_EQ(value, 5.0f);
    }
}

TEST(Texts, AreTheModulesVersionAndShaders) {
    auto& calculator = testing_module::Calculator();
    QuarvelC_SDK_105::PluginVersion version{};
    calculator.GetVersion(&version);
    EXPECT_EQ(std::string(velbrook_version()), std::to_string(version.major) + "." +
                                                   std::to_string(version.minor) + "." +
                                                   std::to_string(version.patch));
    EXPECT_STREQ(velbrook_glsl_object_to_tangent(), calculator.GetObjectToTangentGLSL());
    EXPECT_STREQ(velbrook_glsl_tangent_to_object(), calculator.GetTangentToObjectGLSL());
}

}  // namespace

// The digests the Windows build of the library is checked against.
namespace cross_build {

TEST(GeneratedMeshes, GiveTheDigestsEveryBuildIsCheckedAgainst) {
    // Steps through kExpectedDigests beside the loop's own array, so the two tables must keep the
    // same order and the digest table must be at least as long.
    std::size_t at = 0;
    for (const cross_abi::ExpectedCalculation& expected : cross_abi::kExpectedCalculations) {
        const capi_digest::DigestResult result = capi_digest::CalculateGeneratedMesh(expected.shape);
        EXPECT_EQ(result.status, VELBROOK_OK) << expected.name;
        EXPECT_EQ(result.corners, expected.corners) << expected.name;
        EXPECT_EQ(result.digest, capi_digest::kExpectedDigests[at])
            << expected.name << ": 0x" << std::hex << std::uppercase << result.digest;
        ++at;
    }
}

}  // namespace cross_build
