// The two shader texts, taken from the loaded module, run in a compute shader
// on Mesa's software renderer and compared with the module's CPU conversions
// on a few thousand random bases and vectors.
//
// The GPU is not bit-exact (it may fuse a multiply and an add, and it sums a
// dot product in its own order), so results are compared as directions, by
// the angle between them, and as values, by the error relative to the size of
// the terms summed; both are counted in float steps (FLT_EPSILON, 2^-23).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "test_support/module_under_test.h"
#include "tests/shaders/compute_context.h"

namespace {

namespace sdk = QuarvelC_SDK_105;
using sdk::TangentBasis;
using sdk::Vec3;
using testing_module::Calculator;

constexpr double kFloatStep = FLT_EPSILON;

// --- the cases ------------------------------------------------------------

enum class BasisKind { kRightHanded, kLeftHanded, kSheared, kScaled, kDegenerate };

struct Case {
    TangentBasis basis;  // normal, binormal, tangent
    Vec3 v;
};

constexpr std::size_t kCasesPerKind = 1024;

struct Random {
    std::mt19937 engine;
    double Uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine);
    }
    double Gaussian() { return std::normal_distribution<double>()(engine); }
    bool Coin() { return std::bernoulli_distribution(0.5)(engine); }
};

struct D3 {
    double x, y, z;
};

D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator*(double s, D3 a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(D3 a, D3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(D3 a) { return std::sqrt(Dot(a, a)); }
D3 Unit(D3 a) { return (1.0 / Length(a)) * a; }
D3 Wide(Vec3 a) { return {a.x, a.y, a.z}; }
Vec3 Narrow(D3 a) {
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
}

D3 RandomDirection(Random& random) {
    return Unit({random.Gaussian(), random.Gaussian(), random.Gaussian()});
}

// A random rotation from a uniformly drawn unit quaternion: its columns are
// the tangent, binormal and normal of a right-handed orthonormal frame.
void RandomRotation(Random& random, D3* t, D3* b, D3* n) {
    double w = random.Gaussian(), x = random.Gaussian();
    double y = random.Gaussian(), z = random.Gaussian();
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    w /= length, x /= length, y /= length, z /= length;
    *t = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    *b = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    *n = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
}

TangentBasis Basis(D3 t, D3 b, D3 n) { return {Narrow(n), Narrow(b), Narrow(t)}; }

TangentBasis RandomBasis(BasisKind kind, std::size_t index, Random& random) {
    D3 t{}, b{}, n{};
    RandomRotation(random, &t, &b, &n);
    switch (kind) {
        case BasisKind::kRightHanded:
            return Basis(t, b, n);
        case BasisKind::kLeftHanded:
            return Basis(t, b, -1.0 * n);
        case BasisKind::kSheared: {
            // each vector tilted away from its axis, lengths 0.5 to 2
            const auto tilt = [&random](D3 axis) {
                const D3 tilted = Unit(axis + random.Uniform(0.2, 0.8) * RandomDirection(random));
                return random.Uniform(0.5, 2.0) * tilted;
            };
            return Basis(tilt(t), tilt(b), tilt(n));
        }
        case BasisKind::kScaled: {
            // an orthonormal frame of either hand, each axis with its own
            // length from 1/4 to 4, the longest at least twice the shortest
            double s[3];
            do {
                for (double& factor : s) {
                    factor = std::exp2(random.Uniform(-2.0, 2.0));
                }
            } while (*std::max_element(s, s + 3) < 2.0 * *std::min_element(s, s + 3));
            const double hand = random.Coin() ? 1.0 : -1.0;
            return Basis(s[0] * t, s[1] * b, hand * s[2] * n);
        }
        case BasisKind::kDegenerate:
            switch (index % 4) {
                case 0:  // normal in the plane of tangent and binormal
                    return Basis(t, b, Unit(random.Uniform(-1, 1) * t + random.Uniform(-1, 1) * b));
                case 1:  // binormal along the tangent
                    return Basis(t, random.Uniform(-2, 2) * t, n);
                case 2:  // no normal
                    return Basis(t, b, {0, 0, 0});
                default:  // no tangent
                    return Basis({0, 0, 0}, b, n);
            }
    }
    return {};
}

std::vector<Case> MakeCases(BasisKind kind) {
    Random random{std::mt19937(1234u + static_cast<unsigned>(kind))};
    std::vector<Case> cases(kCasesPerKind);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].basis = RandomBasis(kind, i, random);
        cases[i].v = Narrow(random.Uniform(0.5, 2.0) * RandomDirection(random));
    }
    return cases;
}

// --- the GPU run ----------------------------------------------------------

// Each case is 12 floats in (tangent, binormal, normal, v) and 6 out (OS2TS,
// TS2OS).
constexpr std::size_t kFloatsOut = 6;

std::string ComputeShader() {
    return std::string("#version 430\n") +
           "layout(local_size_x = " + std::to_string(gpu::kLocalSize) + ") in;\n" +
           "layout(std430, binding = 0) readonly buffer Cases { float cases[]; };\n"
           "layout(std430, binding = 1) writeonly buffer Results { float results[]; };\n" +
           Calculator().GetObjectToTangentGLSL() + "\n" + Calculator().GetTangentToObjectGLSL() +
           "\n"
           "vec3 Read(uint at) { return vec3(cases[at], cases[at + 1u], cases[at + 2u]); }\n"
           "void Write(uint at, vec3 r) {\n"
           "    results[at] = r.x; results[at + 1u] = r.y; results[at + 2u] = r.z;\n"
           "}\n"
           "void main() {\n"
           "    uint i = gl_GlobalInvocationID.x;\n"
           "    if (i >= uint(cases.length()) / 12u) return;\n"
           "    vec3 t = Read(12u * i), b = Read(12u * i + 3u), n = Read(12u * i + 6u);\n"
           "    vec3 v = Read(12u * i + 9u);\n"
           "    Write(6u * i, OS2TS(v, t, b, n));\n"
           "    Write(6u * i + 3u, TS2OS(v, t, b, n));\n"
           "}\n";
}

struct GpuResult {
    Vec3 os2ts;
    Vec3 ts2os;
};

constexpr BasisKind kAllKinds[] = {BasisKind::kRightHanded, BasisKind::kLeftHanded,
                                   BasisKind::kSheared, BasisKind::kScaled,
                                   BasisKind::kDegenerate};

struct GpuRun {
    std::string error;
    std::string renderer;
    std::string version;
    std::vector<Case> cases[std::size(kAllKinds)];
    std::vector<GpuResult> results[std::size(kAllKinds)];
};

GpuRun RunOnGpu() {
    GpuRun run;
    // Mesa's software renderer, even where a GPU is present
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::unique_ptr<gpu::ComputeContext> context = gpu::ComputeContext::Create(&run.error);
    if (context == nullptr) {
        run.error = "no OpenGL 4.3 context on EGL's surfaceless platform: " + run.error;
        return run;
    }
    run.renderer = context->renderer();
    run.version = context->version();

    std::vector<float> input;
    std::size_t count = 0;
    for (BasisKind kind : kAllKinds) {
        auto& cases = run.cases[static_cast<int>(kind)];
        cases = MakeCases(kind);
        for (const Case& c : cases) {
            for (const Vec3& e : {c.basis.tangent, c.basis.binormal, c.basis.normal, c.v}) {
                input.insert(input.end(), {e.x, e.y, e.z});
            }
        }
        count += cases.size();
    }
    std::vector<float> output;
    if (!context->Run(ComputeShader(), input, count, count * kFloatsOut, &output, &run.error)) {
        return run;
    }
    std::size_t at = 0;
    for (BasisKind kind : kAllKinds) {
        auto& results = run.results[static_cast<int>(kind)];
        results.resize(run.cases[static_cast<int>(kind)].size());
        for (GpuResult& r : results) {
            r.os2ts = {output[at], output[at + 1], output[at + 2]};
            r.ts2os = {output[at + 3], output[at + 4], output[at + 5]};
            at += kFloatsOut;
        }
    }
    return run;
}

const GpuRun& Gpu() {
    static const GpuRun run = RunOnGpu();
    return run;
}

// --- measures -------------------------------------------------------------

// The angle between two directions in float steps; zero when both are zero.
double AngleSteps(D3 a, D3 b) {
    if (Length(a) == 0.0 && Length(b) == 0.0) {
        return 0.0;
    }
    return std::atan2(Length(Cross(a, b)), Dot(a, b)) / kFloatStep;
}

// The largest component error of `actual` against the exact products of
// `rows` with v, relative to the size of the terms each component sums.
double DotErrorSteps(Vec3 actual, D3 v, const D3 (&rows)[3]) {
    const double got[3] = {actual.x, actual.y, actual.z};
    double worst = 0.0;
    for (int i = 0; i < 3; ++i) {
        const D3& row = rows[i];
        const double terms = std::abs(v.x * row.x) + std::abs(v.y * row.y) + std::abs(v.z * row.z);
        if (terms > 0.0) {
            worst = std::max(worst, std::abs(got[i] - Dot(v, row)) / terms / kFloatStep);
        }
    }
    return worst;
}

struct Measures {
    double os2ts_value = 0;  // OS2TS against t.v, b.v, n.v
    double ts2os_value = 0;  // TS2OS against v.x t + v.y b + v.z n
    double os2ts_direction_max = 0;  // OS2TS against ObjectToTangent
    double os2ts_direction_min = INFINITY;
    double ts2os_direction = 0;  // TS2OS normalised against TangentToObject
    double length = 0;           // |OS2TS| and |TS2OS| against |v|
};

Measures Measure(BasisKind kind) {
    const GpuRun& run = Gpu();
    const auto& cases = run.cases[static_cast<int>(kind)];
    const auto& results = run.results[static_cast<int>(kind)];
    Measures m;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const D3 t = Wide(c.basis.tangent), b = Wide(c.basis.binormal), n = Wide(c.basis.normal);
        const D3 v = Wide(c.v);
        const D3 os2ts = Wide(results[i].os2ts), ts2os = Wide(results[i].ts2os);

        const D3 basis_rows[3] = {t, b, n};
        m.os2ts_value = std::max(m.os2ts_value, DotErrorSteps(results[i].os2ts, v, basis_rows));
        const D3 transposed_rows[3] = {{t.x, b.x, n.x}, {t.y, b.y, n.y}, {t.z, b.z, n.z}};
        m.ts2os_value =
            std::max(m.ts2os_value, DotErrorSteps(results[i].ts2os, v, transposed_rows));

        const double os2ts_angle =
            AngleSteps(os2ts, Wide(Calculator().ObjectToTangent(c.basis, c.v)));
        m.os2ts_direction_max = std::max(m.os2ts_direction_max, os2ts_angle);
        m.os2ts_direction_min = std::min(m.os2ts_direction_min, os2ts_angle);
        m.ts2os_direction = std::max(
            m.ts2os_direction, AngleSteps(ts2os, Wide(Calculator().TangentToObject(c.basis, c.v))));
        for (const D3& r : {os2ts, ts2os}) {
            m.length = std::max(m.length, std::abs(Length(r) / Length(v) - 1.0) / kFloatStep);
        }
    }
    std::cout << "float steps: OS2TS value " << m.os2ts_value << ", TS2OS value " << m.ts2os_value
              << ", OS2TS vs ObjectToTangent " << m.os2ts_direction_min << " to "
              << m.os2ts_direction_max << ", TS2OS vs TangentToObject " << m.ts2os_direction
              << ", length vs |v| " << m.length << "\n";
    return m;
}

// A sum of three products, each operation rounded (a fused multiply-add
// included) is within 3u / (1 - 3u) of the exact value relative to the sum of
// the terms' magnitudes; u = 2^-24 is half a float step.
const double kDotBoundSteps = 1.5 * (1.0 + 1e-6);

// For an orthonormal frame the two sides differ by the rounding of the
// frame and of each side's few operations.
constexpr double kOrthonormalAgreementSteps = 3.0;

// Where the conversions differ they differ by far more than any rounding.
constexpr double kDisagreementSteps = 1000.0;

struct KindCase {
    const char* name;
    BasisKind kind;
    bool orthonormal;
    // TS2OS normalised against TangentToObject, in float steps
    double ts2os_bound;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

std::string KindName(const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; }

class GpuSnippets : public ::testing::TestWithParam<KindCase> {
protected:
    void SetUp() override { ASSERT_EQ(Gpu().error, ""); }
};

TEST_P(GpuSnippets, ComputeWhatTheirTextsSay) {
    const Measures m = Measure(GetParam().kind);
    // OS2TS is the transpose of the frame as passed applied to the vector,
    // TS2OS the combination of the frame's vectors, for any frame
    EXPECT_LE(m.os2ts_value, kDotBoundSteps);
    EXPECT_LE(m.ts2os_value, kDotBoundSteps);
}

TEST_P(GpuSnippets, Ts2osNormalisedAgreesWithTangentToObject) {
    EXPECT_LE(Measure(GetParam().kind).ts2os_direction, GetParam().ts2os_bound);
}

TEST_P(GpuSnippets, Os2tsAgreesWithObjectToTangentOnlyForOrthonormalFrames) {
    const Measures m = Measure(GetParam().kind);
    if (GetParam().orthonormal) {
        EXPECT_LE(m.os2ts_direction_max, kOrthonormalAgreementSteps);
        // and neither text normalises: both keep the length of v
        EXPECT_LE(m.length, kOrthonormalAgreementSteps);
    } else {
        EXPECT_GE(m.os2ts_direction_min, kDisagreementSteps);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GpuSnippets,
    ::testing::Values(KindCase{"RightHandedOrthonormal", BasisKind::kRightHanded, true, 3.0},
                      KindCase{"LeftHandedOrthonormal", BasisKind::kLeftHanded, true, 3.0},
                      KindCase{"Sheared", BasisKind::kSheared, false, 3.0},
                      KindCase{"Scaled", BasisKind::kScaled, false, 3.0},
                      // coplanar vectors cancel: the rounding of the sum is
                      // larger against the short result
                      KindCase{"Degenerate", BasisKind::kDegenerate, false, 10.0}),
    KindName);

// A context that cannot be had fails here with what is missing.
TEST(GpuContext, IsMesasSoftwareRendererOnSurfacelessEgl) {
    ASSERT_EQ(Gpu().error, "") << "install Debian's libegl1, libegl-mesa0 and libgl1-mesa-dri";
    std::cout << Gpu().renderer << ", OpenGL " << Gpu().version << "\n";
    // the bounds above were measured there
    EXPECT_NE(Gpu().renderer.find("llvmpipe"), std::string::npos) << Gpu().renderer;
}

}  // namespace
