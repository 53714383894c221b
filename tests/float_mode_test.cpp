// The module's results do not depend on the floating-point mode of the
// host's thread, and the host's mode, sticky flags included, is what the host
// set whenever its code runs: after each call, inside each of its callbacks,
// and on the error path.  Every operation runs in a table of foreign modes
// and is compared byte for byte with the same run in the default mode.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/memory_mesh.h"
#include "host/reporters.h"
#include "test_support/module_under_test.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using sdk::TangentBasis;
using sdk::TexCoord;
using sdk::Vec3;
using testing_module::Calculator;

// ---------------------------------------------------------------------------
// The host's MXCSR

std::uint32_t ReadMode() {
    std::uint32_t word = 0;
    asm volatile("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}

void WriteMode(std::uint32_t word) { asm volatile("ldmxcsr %0" : : "m"(word) : "memory"); }

constexpr std::uint32_t kDefault = 0x1F80;
constexpr std::uint32_t kDenormalsAreZero = 0x0040;
constexpr std::uint32_t kInvalidMask = 0x0080;
constexpr std::uint32_t kDivideByZeroMask = 0x0200;
constexpr std::uint32_t kOverflowMask = 0x0400;
constexpr std::uint32_t kRoundDown = 0x2000;
constexpr std::uint32_t kRoundUp = 0x4000;
constexpr std::uint32_t kRoundTowardZero = 0x6000;
constexpr std::uint32_t kFlushToZero = 0x8000;
constexpr std::uint32_t kAllFlags = 0x003F;
constexpr std::uint32_t kSomeFlags = 0x0025;  // inexact, divide-by-zero, invalid

struct HostMode {
    const char* name;
    std::uint32_t word = 0;
};

void PrintTo(const HostMode& mode, std::ostream* out) { *out << mode.name; }

// Each foreign mode once with no sticky flags, so that any flag the module's
// arithmetic leaves behind shows; the default mode too, with and without
// flags, for the same reason.
const HostMode kModes[] = {
    {"default", kDefault},
    {"default with flags", kDefault | kSomeFlags},
    {"round toward zero", kDefault | kRoundTowardZero},
    {"round upward", kDefault | kRoundUp},
    {"round downward", kDefault | kRoundDown},
    {"flush to zero", kDefault | kFlushToZero},
    {"denormals are zero", kDefault | kDenormalsAreZero},
    {"flush to zero and denormals are zero", kDefault | kFlushToZero | kDenormalsAreZero},
    {"invalid unmasked", kDefault & ~kInvalidMask},
    {"divide by zero unmasked", kDefault & ~kDivideByZeroMask},
    {"overflow unmasked", kDefault & ~kOverflowMask},
    {"round upward, FTZ, DAZ, three exceptions unmasked, all flags",
     ((kDefault & ~(kInvalidMask | kDivideByZeroMask | kOverflowMask)) | kRoundUp | kFlushToZero |
      kDenormalsAreZero | kAllFlags)},
    {"every exception unmasked, round toward zero", kRoundTowardZero},  // no mask bit set
};

// Runs `call` with the host's thread in `word` and gives back the word found
// right after it; the test's own code runs in the default mode.
template <typename Call>
std::uint32_t ModeAfter(std::uint32_t word, Call&& call) {
    WriteMode(word);
    call();
    const std::uint32_t after = ReadMode();
    WriteMode(kDefault);
    return after;
}

// Counts the host callbacks that ran in another mode than the one set.
struct CallbackModes {
    std::uint32_t expected = kDefault;
    std::uint64_t calls = 0;
    std::uint64_t wrong = 0;
    std::uint32_t first_wrong = 0;

    // Only integer work here: the host's thread may trap on any float.
    void See() {
        const std::uint32_t word = ReadMode();
        ++calls;
        if (word != expected && wrong++ == 0) {
            first_wrong = word;
        }
    }
};

std::string Hex(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

// ---------------------------------------------------------------------------
// Inputs: random values and the rules' edge cases

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
const float kDenormal = 1e-40f;
const float kSpecials[] = {kNaN, kInfinity, -kInfinity, kDenormal, -kDenormal,
                           0.0f, -0.0f,     1e-23f,     3e38f,     -3e38f};

class Values {
public:
    explicit Values(std::uint32_t seed) : random_(seed) {}

    // Mostly plain numbers, sometimes an edge case.
    float Next(float special_share) {
        if (std::uniform_real_distribution<float>(0, 1)(random_) < special_share) {
            return kSpecials[random_() % std::size(kSpecials)];
        }
        return std::uniform_real_distribution<float>(-2, 2)(random_);
    }
    Vec3 NextVec3(float special_share) {
        return {Next(special_share), Next(special_share), Next(special_share)};
    }
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }

private:
    std::mt19937 random_;
};

// A mesh of about `corners` face corners over few distinct values, so that
// corners weld (exactly and within the tolerance), with some edge cases.
host::MeshData RandomMesh(std::uint32_t seed, std::uint32_t corners, float special_share) {
    Values values(seed);
    host::MeshData data;
    data.name = u"modes";
    const std::uint32_t vertices = 1 + corners / 3;
    for (std::uint32_t i = 0; i < vertices; ++i) {
        Vec3 position = values.NextVec3(special_share);
        if (i % 5 == 1) {  // within the tolerance of the one before
            position = data.positions.back();
            position.x += 4e-6f;
        }
        data.positions.push_back(position);
        data.normals.push_back(values.NextVec3(special_share));
        data.texcoords.push_back({values.Next(special_share), values.Next(special_share)});
    }
    std::uint32_t made = 0;
    while (made < corners) {
        std::vector<std::uint32_t> face(3 + values.Below(2));
        for (std::uint32_t& index : face) {
            index = values.Below(vertices);
        }
        const sdk::FaceIndices record = host::MakeFaceIndices(face);
        data.face_position_indices.push_back(record);
        data.face_normal_indices.push_back(record);
        data.face_texcoord_indices.push_back(record);
        made += static_cast<std::uint32_t>(face.size());
    }
    return data;
}

// One face of each edge case: NaN, infinite and denormal inputs, a face of
// zero area and one whose texture coordinates have none.
host::MeshData EdgeCaseMesh() {
    host::MemoryMesh builder;
    host::MeshData& data = builder.data();
    data.name = u"edges";
    const auto face = [&](std::vector<Vec3> positions, std::vector<TexCoord> texcoords,
                          Vec3 normal) {
        std::vector<std::uint32_t> corners;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            corners.push_back(static_cast<std::uint32_t>(data.positions.size()));
            data.positions.push_back(positions[i]);
            data.texcoords.push_back(texcoords[i]);
            data.normals.push_back(normal);
        }
        builder.AddFace(corners);
    };
    const std::vector<TexCoord> uv = {{0, 0}, {1, 0}, {0, 1}};
    face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, uv, {0, 0, 1});
    face({{kNaN, 0, 0}, {1, 0, 0}, {0, 1, 0}}, uv, {0, 0, 1});
    face({{0, 0, 0}, {kInfinity, 0, 0}, {0, 1, 0}}, uv, {0, kInfinity, 1});
    face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {kNaN, 0}, {0, -kInfinity}}, {0, 0, kNaN});
    face({{0, 0, 0}, {kDenormal, 0, 0}, {0, kDenormal, 0}}, {{0, 0}, {kDenormal, 0}, {0, kDenormal}},
         {kDenormal, 0, kDenormal});
    face({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, uv, {0, 0, 1});                // zero area
    face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {0, 0}, {0, 0}}, {0, 0, 1});  // no UV area
    face({{0, 0, 0}, {3e38f, 0, 0}, {3e38f, 3e38f, 0}, {0, 3e38f, 0}},
         {{0, 0}, {1e-30f, 0}, {1e-30f, 1e-30f}, {0, 1e-30f}}, {0, 0, 1});  // overflow
    face({{0, 0, 0}, {1e-20f, 0, 0}, {1e-20f, 1e-20f, 0}, {0, 1e-20f, 0}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 0, 1e-30f});  // underflow
    return data;
}

struct MeshCase {
    const char* name;
    host::MeshData data;
};

const std::vector<MeshCase>& Meshes() {
    static const std::vector<MeshCase> meshes = [] {
        std::vector<MeshCase> list{{"edge cases", EdgeCaseMesh()}};
        const std::uint32_t sizes[] = {3, 7, 12, 40, 300, 4000};
        for (std::uint32_t seed = 0; seed < std::size(sizes); ++seed) {
            list.push_back({"random", RandomMesh(seed, sizes[seed], 0.0f)});
            list.push_back({"random with edge cases", RandomMesh(100 + seed, sizes[seed], 0.05f)});
        }
        return list;
    }();
    return meshes;
}

template <typename Record>
bool SameBytes(const std::vector<Record>& a, const std::vector<Record>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
}

bool SameVectorBits(const Vec3& a, const Vec3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

bool SameOutput(const host::MeshOutput& a, const host::MeshOutput& b) {
    return SameBytes(a.tangents, b.tangents) && SameBytes(a.binormals, b.binormals) &&
           SameBytes(a.face_tangent_indices, b.face_tangent_indices) &&
           SameBytes(a.face_binormal_indices, b.face_binormal_indices);
}

// One Calculate in `word`, every callback watched.
struct ModeRun {
    host::MemoryMesh mesh;
    host::RecordingProgressReporter progress;
    host::RecordingErrorReporter errors;
    CallbackModes seen;
    std::uint32_t after = 0;

    ModeRun(const host::MeshData& data, std::uint32_t word) : mesh(data) {
        seen.expected = word;
        mesh.set_hook([this](const host::MeshCall&) { seen.See(); });
        progress.set_hook([this](const host::ProgressReport&) { seen.See(); });
        errors.set_hook([this](const std::string&) { seen.See(); });
    }

    void Calculate() {
        after = ModeAfter(seen.expected, [&] {
            Calculator().Calculate(&mesh, nullptr, &errors, &progress);
        });
    }
};

void ExpectHostModeKept(const ModeRun& run) {
    EXPECT_EQ(Hex(run.after), Hex(run.seen.expected)) << "after the call";
    EXPECT_EQ(run.seen.wrong, 0u) << "callbacks in another mode, the first in "
                                  << Hex(run.seen.first_wrong) << ", of " << run.seen.calls;
}

// Whether the processor keeps every bit of a word written to MXCSR.  Under an
// emulator that models only the rounding direction (valgrind's), a foreign
// mode cannot be set up, so these tests have nothing to say there.
bool ModesCanBeSet() {
    const std::uint32_t word = (kDefault & ~kInvalidMask) | kRoundUp | kFlushToZero |
                               kDenormalsAreZero | kSomeFlags;
    const std::uint32_t after = ModeAfter(word, [] {});
    return after == word && ReadMode() == kDefault;
}

class InHostMode : public ::testing::TestWithParam<HostMode> {
protected:
    static void SetUpTestSuite() { Calculator(); }  // loaded in the default mode

    void SetUp() override {
        if (!ModesCanBeSet()) {
            GTEST_SKIP() << "this processor does not keep the floating-point modes set";
        }
    }
};

TEST_P(InHostMode, CalculateGivesTheDefaultModesBitsAndKeepsTheHostsMode) {
    for (const MeshCase& mesh : Meshes()) {
        SCOPED_TRACE(::testing::Message() << mesh.name << ", " << mesh.data.positions.size()
                                          << " vertices");
        ModeRun reference(mesh.data, kDefault);
        reference.Calculate();
        ASSERT_TRUE(reference.errors.errors().empty());
        ModeRun run(mesh.data, GetParam().word);
        run.Calculate();
        EXPECT_TRUE(run.errors.errors().empty());
        EXPECT_TRUE(SameOutput(run.mesh.output(), reference.mesh.output()));
        EXPECT_EQ(run.progress.reports(), reference.progress.reports());
        ExpectHostModeKept(run);
        EXPECT_GT(run.seen.calls, 4u);
    }
}

TEST_P(InHostMode, ConversionsGiveTheDefaultModesBitsAndKeepTheHostsMode) {
    const std::uint32_t word = GetParam().word;
    for (const float special_share : {0.0f, 0.1f, 0.5f}) {
        Values values(7);
        for (int i = 0; i < 2000; ++i) {
            const TangentBasis basis{values.NextVec3(special_share), values.NextVec3(special_share),
                                     values.NextVec3(special_share)};
            const Vec3 v = values.NextVec3(special_share);
            const Vec3 to_tangent = Calculator().ObjectToTangent(basis, v);
            const Vec3 to_object = Calculator().TangentToObject(basis, v);
            Vec3 to_tangent_in_mode{};
            Vec3 to_object_in_mode{};
            const std::uint32_t after_to_tangent = ModeAfter(
                word, [&] { to_tangent_in_mode = Calculator().ObjectToTangent(basis, v); });
            const std::uint32_t after_to_object = ModeAfter(
                word, [&] { to_object_in_mode = Calculator().TangentToObject(basis, v); });
            ASSERT_TRUE(SameVectorBits(to_tangent_in_mode, to_tangent))
                << "ObjectToTangent, input " << i << " with edge cases " << special_share;
            ASSERT_TRUE(SameVectorBits(to_object_in_mode, to_object))
                << "TangentToObject, input " << i << " with edge cases " << special_share;
            ASSERT_EQ(Hex(after_to_tangent), Hex(word)) << "after ObjectToTangent, input " << i;
            ASSERT_EQ(Hex(after_to_object), Hex(word)) << "after TangentToObject, input " << i;
        }
    }
}

TEST_P(InHostMode, TheRestOfTheTableLeavesTheHostsModeAlone) {
    const std::uint32_t word = GetParam().word;
    sdk::ITangentBasisCalculator& calculator = Calculator();
    host::MemoryMesh mesh;
    CallbackModes seen;
    seen.expected = word;
    mesh.set_hook([&](const host::MeshCall&) { seen.See(); });
    sdk::PluginVersion version{};
    sdk::GUID id{};
    const std::vector<std::function<void()>> operations = {
        [&] { calculator.GetName(); },
        [&] { calculator.GetVersion(&version); },
        [&] { calculator.GetClassId(&id); },
        [&] { calculator.DelegateA(&mesh, 1, 2); },
        [&] { calculator.DelegateB(&mesh, 1, 2); },
        [&] { calculator.GetObjectToTangentGLSL(); },
        [&] { calculator.AuxRecordA(); },
        [&] { calculator.AuxScalar(); },
    };
    for (std::size_t at = 0; at < operations.size(); ++at) {
        EXPECT_EQ(Hex(ModeAfter(word, operations[at])), Hex(word)) << "operation " << at;
    }
    EXPECT_EQ(seen.calls, 2u);
    EXPECT_EQ(seen.wrong, 0u);
}

// A query that throws, at several points of the run: the closing report and
// the error report reach the host in its mode, and so does the return.
TEST_P(InHostMode, TheErrorPathKeepsTheHostsMode) {
    const host::MeshData data = RandomMesh(3, 300, 0.0f);
    for (const std::uint64_t failing_call : {0u, 5u, 200u, 900u, 1500u}) {
        for (const bool typed : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "mesh call " << failing_call);
            ModeRun run(data, GetParam().word);
            std::uint64_t calls = 0;
            run.mesh.set_hook([&](const host::MeshCall&) {
                run.seen.See();
                if (calls++ == failing_call) {
                    if (typed) {
                        throw std::runtime_error("host failed");
                    }
                    throw 42;
                }
            });
            run.Calculate();
            EXPECT_EQ(run.errors.errors(),
                      std::vector<std::string>{typed ? "host failed" : "Unhandled exception"});
            EXPECT_EQ(run.progress.reports().back(), (host::ProgressReport{u"", 0}));
            ExpectHostModeKept(run);
        }
    }
}

// The error reporter's own exception leaves Calculate in the host's mode.
TEST_P(InHostMode, AnExceptionLeavingCalculateFindsTheHostsMode) {
    ModeRun run(RandomMesh(4, 40, 0.0f), GetParam().word);
    run.mesh.set_hook([&](const host::MeshCall& call) {
        run.seen.See();
        if (call.operation == host::MeshOperation::GetNormal) {
            throw std::runtime_error("first");
        }
    });
    run.errors.set_hook([&](const std::string&) {
        run.seen.See();
        throw std::runtime_error("second");
    });
    bool escaped = false;
    run.after = ModeAfter(run.seen.expected, [&] {
        try {
            Calculator().Calculate(&run.mesh, nullptr, &run.errors, &run.progress);
        } catch (const std::runtime_error&) {
            escaped = true;
        }
    });
    EXPECT_TRUE(escaped);
    ExpectHostModeKept(run);
}

INSTANTIATE_TEST_SUITE_P(Modes, InHostMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<HostMode>& mode_info) {
                             return "Mode" + std::to_string(mode_info.index);
                         });

}  // namespace
