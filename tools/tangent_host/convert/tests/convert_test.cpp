// `tangent-host convert` run as a process on maps and meshes made here: the
// answers it must give on a flat map, on a round trip, on an analytic bump
// and across a mirror seam, and which texels it covers and pads.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using map_files::Corner;
using map_files::MakeMap;
using map_files::MapImage;
using map_files::Normalized;
using map_files::ObjText;
using map_files::Quad;
using map_files::SampleKind;
using map_files::TexelVector;
using map_files::Vector;
using map_files::WriteMapFile;
using tool_run::Example;
using tool_run::RunTool;
using tool_run::WriteTempFile;

std::string TempPath(const std::string& name) { return WriteTempFile(name, ""); }

// Runs convert and reads the map it wrote.
MapImage Convert(const std::vector<std::string>& arguments, const std::string& output,
                 std::string* err = nullptr) {
    std::vector<std::string> words{"convert"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"-o", output});
    const auto result = RunTool(words);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    if (err != nullptr) {
        *err = result.err;
    }
    return tangent_host::ReadMap(output);
}

double Length(const Vector& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A quad over the whole texture, u along `tangent` and v along `binormal`
// from the origin, every corner with the normal normal(u, v).
Quad UnitQuad(const Vector& tangent, const Vector& binormal,
              const std::function<Vector(double, double)>& normal) {
    Quad quad{};
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const double u = uv[i][0];
        const double v = uv[i][1];
        quad[i] = {{u * tangent[0] + v * binormal[0], u * tangent[1] + v * binormal[1],
                    u * tangent[2] + v * binormal[2]},
                   {u, v},
                   normal(u, v)};
    }
    return quad;
}

Vector Cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Corner normals that vary linearly over the texture, so that their
// barycentric interpolation at any texel centre is the same function there.
Vector SlopedNormal(double u, double v) { return {0.6 * (u - 0.5), 0.4 * (v - 0.5), 1.0}; }

// Whatever the frame, the object-space map that holds the interpolated
// normal itself converts to the unperturbed normal (0, 0, 1).
TEST(ConvertFlat, InterpolatedNormalsBecomeTheUnperturbedNormal) {
    const std::string mesh = WriteTempFile(
        "sloped.obj", ObjText({{"sloped", {UnitQuad({1, 0, 0}, {0, 1, 0}, SlopedNormal)}}}));
    const std::string input = WriteMapFile(
        "sloped-object.png", MakeMap(48, 32, SampleKind::Code8, [](double u, double v) {
            return Normalized(SlopedNormal(u, v));
        }));
    const MapImage map = Convert({mesh, "--object-space", input}, TempPath("flat.png"));
    ASSERT_EQ(map.kind, SampleKind::Code8);
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const float* codes = &map.samples[map.Offset(x, y)];
            EXPECT_NEAR(codes[0], 128, 1) << x << "," << y;
            EXPECT_NEAR(codes[1], 128, 1) << x << "," << y;
            EXPECT_EQ(codes[2], 255) << x << "," << y;
        }
    }
}

struct RoundTrip {
    const char* mesh;
    const char* ending;
    SampleKind kind;
    double tolerance;   // per component of the decoded vectors
};

void PrintTo(const RoundTrip& test, std::ostream* out) { *out << test.mesh << test.ending; }

class ConvertRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Object space to tangent space and back gives the input again at every
// covered texel; the background of an object-space map is (0, 0, 0), which
// tells the covered texels apart.
TEST_P(ConvertRoundTrip, ReturnsTheInputAtEveryCoveredTexel) {
    const RoundTrip& test = GetParam();
    const std::string ending = test.ending;
    const MapImage original = MakeMap(64, 48, test.kind, [](double u, double v) {
        return Normalized({std::sin(9 * u) + 0.3, std::cos(7 * v) - 0.2, 0.9 + u * v});
    });
    const std::string input = WriteMapFile("object" + ending, original);
    const std::string tangent = TempPath("tangent" + ending);
    Convert({Example(test.mesh), "--object-space", input, "--padding", "0"}, tangent);
    const MapImage back = Convert({Example(test.mesh), "--tangent-space", tangent, "--padding", "0"},
                                  TempPath("back" + ending));
    ASSERT_EQ(back.kind, test.kind);
    int covered = 0;
    for (int y = 0; y < back.height; ++y) {
        for (int x = 0; x < back.width; ++x) {
            const Vector result = TexelVector(back, x, y);
            if (Length(result) < 0.5) {
                continue;   // the background
            }
            ++covered;
            const Vector expected = TexelVector(original, x, y);
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(result[c], expected[c], test.tolerance) << x << "," << y << " " << c;
            }
        }
    }
    EXPECT_GT(covered, back.width * back.height * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, ConvertRoundTrip,
    testing::Values(RoundTrip{"sphere.obj", ".png", SampleKind::Code8, 2 * 2.0 / 255},
                    RoundTrip{"sphere.obj", ".exr", SampleKind::Float, 1e-5},
                    RoundTrip{"plane_mirrored.obj", ".png", SampleKind::Code8, 2 * 2.0 / 255},
                    RoundTrip{"plane_mirrored.obj", ".tif", SampleKind::Float, 1e-5}),
    [](const auto& test_case) {
        return tool_run::TestNameOf(std::string(test_case.param.mesh) + test_case.param.ending);
    });

// A bump of height h(u, v) on a surface of unit texture scale: its
// tangent-space normal is (-dh/du, -dh/dv, 1), normalised.
Vector BumpNormal(double u, double v) {
    constexpr double a = 0.08;
    constexpr double k = 2 * std::numbers::pi;
    return Normalized({-a * k * std::cos(k * u) * std::sin(k * v),
                       -a * k * std::sin(k * u) * std::cos(k * v), 1.0});
}

// The tangent-space vector n in the object space of the frame (t, b, t x b).
Vector InFrame(const Vector& n, const Vector& t, const Vector& b) {
    const Vector normal = Cross(t, b);
    return {n[0] * t[0] + n[1] * b[0] + n[2] * normal[0], n[0] * t[1] + n[1] * b[1] + n[2] * normal[1],
            n[0] * t[2] + n[1] * b[2] + n[2] * normal[2]};
}

struct Green {
    const char* option;
    double sign;   // of the tangent-space green channel
};

void PrintTo(const Green& green, std::ostream* out) { *out << "--green " << green.option; }

class ConvertBump : public testing::TestWithParam<Green> {};

// A flat quad whose tangent frame is a rotation: the calculator gives it
// the quad's edge directions, so the answer is known in closed form.
TEST_P(ConvertBump, GivesTheAnalyticTangentSpaceNormals) {
    const Vector t{0.6, 0.8, 0.0};
    const Vector b{0.0, 0.0, 1.0};
    const Vector n = Cross(t, b);
    const std::string mesh = WriteTempFile(
        "turned.obj", ObjText({{"turned", {UnitQuad(t, b, [&](double, double) { return n; })}}}));
    const std::string input = WriteMapFile(
        "bump-object.png", MakeMap(40, 40, SampleKind::Code8, [&](double u, double v) {
            return InFrame(BumpNormal(u, v), t, b);
        }));
    const MapImage map = Convert({mesh, "--object-space", input, "--green", GetParam().option},
                                 TempPath("bump-tangent.png"));
    // one code value of the input's rounding and one of the output's
    const double tolerance = 2 * 2.0 / 255;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const Vector expected =
                BumpNormal(map_files::CentreU(x, map.width), map_files::CentreV(y, map.height));
            const Vector result = TexelVector(map, x, y);
            EXPECT_NEAR(result[0], expected[0], tolerance) << x << "," << y;
            EXPECT_NEAR(result[1], GetParam().sign * expected[1], tolerance) << x << "," << y;
            EXPECT_NEAR(result[2], expected[2], tolerance) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GreenChannel, ConvertBump,
                         testing::Values(Green{"up", 1.0}, Green{"down", -1.0}),
                         [](const auto& test_case) { return std::string(test_case.param.option); });

// The mirrored example's halves, each its own object so that no corner
// welds across the seam: the right half's tangent points along -x, so the
// same object-space bump gives it the red channel of the left half with
// the sign flipped.  The example itself lays the halves over each other in
// texture space: drawn in face order, the right half is what remains, and
// the warning counts every texel.
TEST(ConvertMirror, RedFlipsSignAcrossTheSeam) {
    const auto normal = [](double, double) { return Vector{0, 0, 1}; };
    Quad left = UnitQuad({1, 0, 0}, {0, 1, 0}, normal);
    Quad right = left;
    for (Corner& corner : right) {
        corner.position[0] = 2.0 - corner.position[0];
    }
    std::swap(right[0], right[1]);   // counter-clockwise seen from +z again
    std::swap(right[2], right[3]);
    const std::string halves =
        WriteTempFile("halves.obj", ObjText({{"left", {left}}, {"right", {right}}}));
    const std::string input = WriteMapFile(
        "mirror-object.png", MakeMap(32, 32, SampleKind::Code8, BumpNormal));

    const MapImage left_map =
        Convert({halves, "--mesh", "left", "--object-space", input}, TempPath("left.png"));
    const MapImage right_map =
        Convert({halves, "--mesh", "right", "--object-space", input}, TempPath("right.png"));
    const double one_code = map_files::OneCode(SampleKind::Code8);
    int flipped = 0;
    for (int y = 0; y < left_map.height; ++y) {
        for (int x = 0; x < left_map.width; ++x) {
            const Vector l = TexelVector(left_map, x, y);
            const Vector r = TexelVector(right_map, x, y);
            EXPECT_NEAR(r[0], -l[0], one_code) << x << "," << y;
            EXPECT_NEAR(r[1], l[1], one_code) << x << "," << y;
            EXPECT_NEAR(r[2], l[2], one_code) << x << "," << y;
            flipped += std::fabs(l[0]) > 0.1 ? 1 : 0;
        }
    }
    EXPECT_GT(flipped, 100);

    std::string err;
    Convert({Example("plane_mirrored.obj"), "--object-space", input}, TempPath("both.png"), &err);
    EXPECT_NE(err.find("warning: " + Example("plane_mirrored.obj") +
                       ": faces overlap in texture space: 1024 texels drawn more than once"),
              std::string::npos)
        << err;
}

// Two islands on a 32 x 32 map.  A: a 2 x 2 grid of quads whose edges run
// through texel centres, texels 4 to 11 each way (the top and left edges
// own their centres, the bottom and right ones do not, and the shared edges
// and diagonals give each centre to one triangle).  B: one quad on texel
// borders, texels 20 to 27.  The flat tangent-space map converts to each
// island's own normal, the background to (0, 0, 0).
class ConvertCoverage : public testing::Test {
protected:
    static constexpr int kSide = 32;

    static std::string TwoIslands() {
        std::vector<Quad> a;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                a.push_back(SquareOfTexels(4.5 + 4 * i, 4.5 + 4 * j, 4, {0, 0, 1}));
            }
        }
        return WriteTempFile("islands.obj",
                             ObjText({{"a", a}, {"b", {SquareOfTexels(20, 20, 8, kNormalB)}}}));
    }

    // A square of side texels with its top-left corner at texel position
    // (x, y), in the plane z = 0.
    static Quad SquareOfTexels(double x, double y, double side, const Vector& normal) {
        Quad quad{};
        const double corners[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};   // from the bottom left
        for (std::size_t i = 0; i < 4; ++i) {
            const double px = x + corners[i][0] * side;
            const double py = y + corners[i][1] * side;
            quad[i] = {{px, -py, 0}, {px / kSide, 1.0 - py / kSide}, normal};
        }
        return quad;
    }

    static bool InA(int x, int y) { return x >= 4 && x < 12 && y >= 4 && y < 12; }
    static bool InB(int x, int y) { return x >= 20 && x < 28 && y >= 20 && y < 28; }

    // Squared distance from texel (x, y) to the nearest texel of the square
    // of texels [low, high).
    static int DistanceTo(int x, int y, int low, int high) {
        const int dx = x < low ? low - x : (x >= high ? x - high + 1 : 0);
        const int dy = y < low ? low - y : (y >= high ? y - high + 1 : 0);
        return dx * dx + dy * dy;
    }
    static int Chebyshev(int x, int y, int low, int high) {
        const int dx = x < low ? low - x : (x >= high ? x - high + 1 : 0);
        const int dy = y < low ? low - y : (y >= high ? y - high + 1 : 0);
        return std::max(dx, dy);
    }

    MapImage Run(int padding, std::string* err) {
        const std::string flat = WriteMapFile(
            "flat.exr", MakeMap(kSide, kSide, SampleKind::Float,
                                [](double, double) { return Vector{0, 0, 1}; }));
        return Convert({TwoIslands(), "--tangent-space", flat, "--padding", std::to_string(padding)},
                       TempPath("islands.exr"), err);
    }

    static constexpr Vector kNormalB{0, 0.6, 0.8};
};

TEST_F(ConvertCoverage, CoversExactlyTheIslandsTexelsOnce) {
    std::string err;
    const MapImage map = Run(0, &err);
    EXPECT_EQ(err.find("overlap"), std::string::npos) << err;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Vector v = TexelVector(map, x, y);
            const Vector expected = InA(x, y) ? Vector{0, 0, 1} : InB(x, y) ? kNormalB : Vector{};
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(v[c], expected[c], 1e-6) << x << "," << y;
            }
        }
    }
}

TEST_F(ConvertCoverage, PadsEachIslandByTheGivenNumberOfTexels) {
    constexpr int kPadding = 5;
    const MapImage map = Run(kPadding, nullptr);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int to_a = DistanceTo(x, y, 4, 12);
            const int to_b = DistanceTo(x, y, 20, 28);
            const bool reached =
                Chebyshev(x, y, 4, 12) <= kPadding || Chebyshev(x, y, 20, 28) <= kPadding;
            if (reached && to_a == to_b) {
                continue;   // as near to either island
            }
            const Vector expected = !reached ? Vector{} : to_a < to_b ? Vector{0, 0, 1} : kNormalB;
            const Vector v = TexelVector(map, x, y);
            for (std::size_t c = 0; c < 3; ++c) {
                EXPECT_NEAR(v[c], expected[c], 1e-6) << x << "," << y;
            }
        }
    }
}

// A quad whose texture coordinates run from u = 0.75 to 1.25 wraps around
// the map's right edge: it covers the four columns at each side, with one
// warning.
TEST(ConvertWrap, FacesBeyondTheTextureWrapAround) {
    constexpr int kSide = 16;
    Quad quad{};
    const double uv[4][2] = {{0.75, 0.25}, {1.25, 0.25}, {1.25, 0.75}, {0.75, 0.75}};
    for (std::size_t i = 0; i < 4; ++i) {
        quad[i] = {{uv[i][0], uv[i][1], 0}, {uv[i][0], uv[i][1]}, {0, 0, 1}};
    }
    const std::string mesh = WriteTempFile("wrapping.obj", ObjText({{"wrapping", {quad}}}));
    const std::string flat = WriteMapFile(
        "wrap-flat.exr",
        MakeMap(kSide, kSide, SampleKind::Float, [](double, double) { return Vector{0, 0, 1}; }));
    std::string err;
    const MapImage map = Convert({mesh, "--tangent-space", flat, "--padding", "0"},
                                 TempPath("wrapped.exr"), &err);
    EXPECT_NE(err.find("warning: " + mesh +
                       ": 1 face has texture coordinates outside [0, 1], wrapped around"),
              std::string::npos)
        << err;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool covered = (x < 4 || x >= 12) && y >= 4 && y < 12;
            EXPECT_EQ(TexelVector(map, x, y)[2], covered ? 1.0 : 0.0) << x << "," << y;
        }
    }
}

struct Format {
    const char* ending;
    SampleKind kind;
    std::vector<std::string> bits;   // the --bits option, if any
    SampleKind written;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.ending; }

class ConvertFormats : public testing::TestWithParam<Format> {};

// Each format is read and written, keeping the input's bit depth unless
// --bits says otherwise.
TEST_P(ConvertFormats, KeepTheBitDepthUnlessToldOtherwise) {
    const Format& format = GetParam();
    const std::string ending = format.ending;
    const std::string input = WriteMapFile(
        "format-in" + ending,
        MakeMap(16, 16, format.kind, [](double, double) { return Vector{0, 0, 1}; }));
    std::vector<std::string> arguments{Example("cube.obj"), "--tangent-space", input};
    arguments.insert(arguments.end(), format.bits.begin(), format.bits.end());
    const MapImage map = Convert(arguments, TempPath("format-out" + ending));
    EXPECT_EQ(map.kind, format.written);
    EXPECT_EQ(map.width, 16);
    // the cube's sides overlap; the last, normal (0, 0, -1), is drawn last
    const Vector v = TexelVector(map, 7, 7);
    EXPECT_NEAR(v[2], -1.0, 1e-6 + map_files::OneCode(format.kind) + map_files::OneCode(map.kind));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ConvertFormats,
    testing::Values(Format{".png", SampleKind::Code8, {}, SampleKind::Code8},
                    Format{".png", SampleKind::Code16, {}, SampleKind::Code16},
                    Format{".tga", SampleKind::Code8, {}, SampleKind::Code8},
                    Format{".tif", SampleKind::Code16, {}, SampleKind::Code16},
                    Format{".exr", SampleKind::Float, {}, SampleKind::Float},
                    Format{".tif", SampleKind::Code8, {"--bits", "32"}, SampleKind::Float},
                    Format{".png", SampleKind::Code8, {"--bits", "16"}, SampleKind::Code16}),
    [](const auto& test_case) {
        return tool_run::TestNameOf(std::string(test_case.param.ending)) + "_" +
               std::to_string(test_case.index);
    });

}  // namespace
