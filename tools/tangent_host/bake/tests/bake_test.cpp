// `tangent-host bake` run as a process on meshes made here: a surface baked
// from itself is flat, a height field gives its analytic normals in both
// spaces and both green conventions, a cage stands in for --distance, the
// object-space map converts to the tangent-space one, misses are flat and
// told, sub-samples average across a hard edge, and the bytes do not depend
// on the number of threads.
#include <gtest/gtest.h>
#include <sched.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tools/tangent_host/bake/tests/bake_meshes.h"
#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using bake_meshes::HeightField;
using bake_meshes::Mesh;
using bake_meshes::Plane;
using bake_meshes::WriteObj;
using map_files::MapImage;
using map_files::OneCode;
using map_files::SampleKind;
using map_files::TexelVector;
using map_files::Vector;
using tool_run::Example;
using tool_run::RunTool;
using tool_run::WriteTempFile;

std::string TempPath(const std::string& name) { return WriteTempFile(name, ""); }

std::vector<std::string> Words(const std::string& first, const std::vector<std::string>& rest) {
    std::vector<std::string> words{first};
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
}

// Runs bake and reads the map it wrote.
MapImage Bake(const std::vector<std::string>& arguments, const std::string& output,
              std::string* err = nullptr) {
    std::vector<std::string> words = Words("bake", arguments);
    words.insert(words.end(), {"-o", output});
    const auto result = RunTool(words);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    if (err != nullptr) {
        *err = result.err;
    }
    return tangent_host::ReadMap(output);
}

Vector Unit(const Vector& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

double CentreU(int x, int width) { return map_files::CentreU(x, width); }
double CentreV(int y, int height) { return map_files::CentreV(y, height); }

void ExpectNear(const Vector& got, const Vector& want, double tolerance, int x, int y) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], want[c], tolerance) << "texel " << x << "," << y << " channel " << c;
    }
}

void ExpectFlat(const MapImage& map, double tolerance) {
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            ExpectNear(TexelVector(map, x, y), {0, 0, 1}, tolerance, x, y);
        }
    }
}

struct SelfBake {
    const char* name;
    int samples;
};

void PrintTo(const SelfBake& test, std::ostream* out) { *out << test.name << "x" << test.samples; }

class BakeFromItself : public testing::TestWithParam<SelfBake> {};

// Rays from a surface find the surface itself at their own point, where its
// normal is the one the frame is built on: (0, 0, 1) everywhere, across the
// texture seams and the mirror seam too; beyond the islands the background
// and the padding are flat as well.
TEST_P(BakeFromItself, GivesTheFlatMap) {
    const SelfBake& test = GetParam();
    std::string mesh;
    std::vector<std::string> extra;
    if (std::string(test.name) == "band") {
        mesh = WriteObj("band.obj", bake_meshes::BumpySphere(32, 12, 0.05));
        extra = {"--normals", "smooth"};
    } else {
        mesh = Example(test.name);
    }
    std::vector<std::string> arguments = {mesh, mesh, "--size", "96x64", "--samples",
                                          std::to_string(test.samples)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::string err;
    const MapImage map = Bake(arguments, TempPath("self.png"), &err);
    EXPECT_EQ(err.find("missed"), std::string::npos) << err;
    ExpectFlat(map, OneCode(SampleKind::Code8) * 1.01);
}

INSTANTIATE_TEST_SUITE_P(Meshes, BakeFromItself,
                         testing::Values(SelfBake{"sphere.obj", 1}, SelfBake{"sphere.obj", 3},
                                         SelfBake{"plane_mirrored.obj", 1},
                                         SelfBake{"plane_mirrored.obj", 2},
                                         SelfBake{"band", 1}));

// A height field over the unit square that lies above and below z = 0.
double Height(double x, double y) { return 0.06 * std::sin(5 * x + 1) + 0.04 * std::cos(4 * y + 0.5); }
std::array<double, 2> Slope(double x, double y) {
    return {0.3 * std::cos(5 * x + 1), -0.16 * std::sin(4 * y + 0.5)};
}
Vector FieldNormal(double x, double y) {
    const auto g = Slope(x, y);
    return Unit({-g[0], -g[1], 1});
}

std::string FieldFile() {
    Mesh field = HeightField(160, 0.0, 1.0, Height, Slope);
    field.texcoords.clear();   // a traced surface needs none
    return WriteObj("field.obj", field);
}

struct FieldCase {
    const char* space;
    const char* green;
    const char* ending;
    SampleKind kind;
    double green_sign;   // of the map's y against the field normal's
};

void PrintTo(const FieldCase& test, std::ostream* out) {
    *out << test.space << "-" << test.green << test.ending;
}

class BakeHeightField : public testing::TestWithParam<FieldCase> {};

// The plane z = 0, mapped with u along x and v along y, baked from the field:
// each texel holds the field's normal at its centre.  On the plane the frame
// is (x, y, z), so tangent and object space agree but for green; a ray cast
// the wrong way, an image upside down or a normal taken at the wrong point
// would each show.
TEST_P(BakeHeightField, GivesTheFieldsNormalAtEachTexel) {
    const FieldCase& test = GetParam();
    const std::string low = WriteObj("plane.obj", Plane(4, 0.0));
    const std::string bits = test.kind == SampleKind::Float ? "32" : test.kind == SampleKind::Code16 ? "16" : "8";
    const MapImage map = Bake({low, FieldFile(), "--size", "40x24", "--distance", "0.25",
                               "--space", test.space, "--green", test.green, "--bits", bits},
                              TempPath(std::string("field") + test.ending));
    ASSERT_EQ(map.kind, test.kind);
    // the interpolated corner normals of a grid this fine are the field's
    // within 1e-3
    const double tolerance = OneCode(test.kind) / 2 + 1e-3;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            Vector want = FieldNormal(CentreU(x, map.width), CentreV(y, map.height));
            want[1] *= test.green_sign;
            ExpectNear(TexelVector(map, x, y), want, tolerance, x, y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SpacesAndGreens, BakeHeightField,
    testing::Values(FieldCase{"tangent", "up", ".png", SampleKind::Code8, 1},
                    FieldCase{"tangent", "down", ".png", SampleKind::Code16, -1},
                    FieldCase{"tangent", "up", ".exr", SampleKind::Float, 1},
                    FieldCase{"object", "up", ".png", SampleKind::Code16, 1},
                    // green is for tangent space only
                    FieldCase{"object", "down", ".tif", SampleKind::Float, 1}));

// Rays from a cage 0.2 above the plane run through it to 0.2 below: the rays
// of --distance 0.2, and the same map.
TEST(BakeCage, AtAUniformOffsetEqualsTheDistance) {
    const std::string low = WriteObj("cage-low.obj", Plane(3, 0.0));
    Mesh cage = Plane(3, 0.2);
    cage.texcoords.clear();   // a cage needs positions alone
    cage.normals.clear();
    const std::string cage_file = WriteObj("cage.obj", cage);
    const std::string high = FieldFile();
    const MapImage with_cage =
        Bake({low, high, "--size", "32", "--cage", cage_file}, TempPath("cage.png"));
    const MapImage with_distance =
        Bake({low, high, "--size", "32", "--distance", "0.2"}, TempPath("distance.png"));
    ASSERT_EQ(with_cage.samples.size(), with_distance.samples.size());
    for (std::size_t i = 0; i < with_cage.samples.size(); ++i) {
        EXPECT_NEAR(with_cage.samples[i], with_distance.samples[i], 1) << i;
    }
    // and a cage that runs short of the field misses it
    const MapImage short_cage = Bake({low, high, "--size", "32", "--cage",
                                      WriteObj("short-cage.obj", Plane(3, 0.01)), "--padding", "0"},
                                     TempPath("short.png"));
    EXPECT_NE(short_cage.samples, with_cage.samples);
}

// The band baked from a bumpy band: the object-space map converted by
// `convert` is the tangent-space bake, within one code (each was rounded
// once more or less).
TEST(BakeObjectSpace, ConvertedIsTheTangentSpaceBake) {
    Mesh band = bake_meshes::BumpySphere(24, 8, 0.0);
    band.normals = band.positions;   // convert reads the file's own normals only
    const std::string low = WriteObj("band-low.obj", band);
    const std::string high = WriteObj("band-high.obj", bake_meshes::BumpySphere(160, 60, 0.03));
    const std::vector<std::string> common = {low, high, "--normals", "smooth", "--size", "128x64",
                                             "--distance", "0.1", "--padding", "0", "--bits", "16"};
    std::vector<std::string> object_args = common;
    object_args.insert(object_args.end(), {"--space", "object"});
    const std::string object_path = TempPath("band-object.png");
    Bake(object_args, object_path);
    const std::string converted_path = TempPath("band-converted.png");
    const auto result = RunTool({"convert", low, "--object-space", object_path, "-o", converted_path,
                                 "--padding", "0"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const MapImage from_convert = tangent_host::ReadMap(converted_path);
    const MapImage tangent = Bake(common, TempPath("band-tangent.png"));
    ASSERT_EQ(from_convert.samples.size(), tangent.samples.size());
    for (std::size_t i = 0; i < tangent.samples.size(); ++i) {
        EXPECT_NEAR(from_convert.samples[i], tangent.samples[i], 1) << i;
    }
}

// HIGH covers only the left half of the plane: the right half's rays miss,
// its texels hold the flat normal, and one warning counts them and says what
// to try.
TEST(BakeMisses, AreFlatAndCounted) {
    const std::string low = WriteObj("miss-low.obj", Plane(2, 0.0));
    const std::string high = WriteObj(
        "half.obj", HeightField(8, 0.0, 0.5, [](double x, double) { return 0.05 * x; },
                                [](double, double) { return std::array<double, 2>{0.05, 0.0}; }));
    for (const std::string space : {"tangent", "object"}) {
        std::string err;
        const MapImage map = Bake({low, high, "--size", "32", "--distance", "0.1", "--space", space},
                                  TempPath("miss-" + space + ".png"), &err);
        const Vector slope = Unit({-0.05, 0, 1});
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ExpectNear(TexelVector(map, x, y), x < 16 ? slope : Vector{0, 0, 1},
                           OneCode(SampleKind::Code8), x, y);
            }
        }
        EXPECT_NE(err.find("the rays of 512 of 1024 texels (50.0 %) missed it"), std::string::npos)
            << err;
        EXPECT_NE(err.find("--distance"), std::string::npos) << err;
        EXPECT_NE(err.find("--cage"), std::string::npos) << err;
    }
}

// A ridge with a hard edge (each side its own normals) along x = 16.25 / 32,
// a quarter into texel column 16: one ray at the texel's centre sees the
// right side alone; 4 x 4 rays see the left side in one column of four, and
// the texel holds the normalised mean, a quarter left and three right.
TEST(BakeSamples, AverageAcrossAHardEdge) {
    const double ridge = 16.25 / 32;
    const double s = 0.5;
    Mesh roof;
    const Vector left = Unit({-s, 0, 1});
    const Vector right = Unit({s, 0, 1});
    const double top = s * ridge;
    const double end = top - s * (1 - ridge);   // the right side falls at slope s
    roof.positions = {{0, 0, 0},     {ridge, 0, top}, {ridge, 1, top}, {0, 1, 0},
                      {ridge, 0, top}, {1, 0, end},     {1, 1, end},     {ridge, 1, top}};
    roof.normals = {left, left, left, left, right, right, right, right};
    roof.faces = {{0, 1, 2, 3}, {4, 5, 6, 7}};
    const std::string high = WriteObj("roof.obj", roof);
    const std::string low = WriteObj("roof-low.obj", Plane(1, 0.0));
    const std::vector<std::string> common = {low, high, "--size", "32", "--distance", "1",
                                             "--bits", "16"};
    std::vector<std::string> one = common;
    one.insert(one.end(), {"--samples", "1"});
    std::vector<std::string> sixteen = common;
    sixteen.insert(sixteen.end(), {"--samples", "4"});
    const MapImage single = Bake(one, TempPath("roof1.png"));
    const MapImage many = Bake(sixteen, TempPath("roof4.png"));
    const Vector mean = Unit({0.25 * left[0] + 0.75 * right[0], 0, 0.25 * left[2] + 0.75 * right[2]});
    const double tolerance = OneCode(SampleKind::Code16);
    for (const int y : {0, 13, 31}) {
        ExpectNear(TexelVector(single, 16, y), right, tolerance, 16, y);
        ExpectNear(TexelVector(many, 16, y), mean, tolerance, 16, y);
        ExpectNear(TexelVector(many, 15, y), left, tolerance, 15, y);
        ExpectNear(TexelVector(many, 17, y), right, tolerance, 17, y);
    }
}

// A LOW corner at NaN and rays longer than Embree takes: the rays that
// cannot be traced miss, and the bake ends with its map (Embree, built with
// its checks, would stop the process on such a ray).
TEST(BakeRays, ThatCannotBeTracedMiss) {
    Mesh low = Plane(2, 0.0);
    low.positions[0][2] = std::nan("");   // one corner of one quad
    const std::string low_file = WriteObj("nan-low.obj", low);
    const std::string high = FieldFile();
    for (const std::string distance : {"0.25", "1e30"}) {
        std::string err;
        const MapImage map = Bake({low_file, high, "--size", "16", "--distance", distance},
                                  TempPath("nan.png"), &err);
        EXPECT_EQ(map.width, 16);
        EXPECT_NE(err.find("missed it"), std::string::npos) << err;
    }
}

// Runs with this test's process (and so the tool it starts) bound to one
// core, then as it was.
class OneCore {
public:
    OneCore() {
        sched_getaffinity(0, sizeof(saved_), &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof(saved_), &saved_); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t saved_{};
};

// Each texel's value depends on its own rays alone: one thread or all, the
// same file, byte for byte.
TEST(BakeThreads, GiveTheSameBytes) {
    const std::string low = WriteObj("threads-low.obj", bake_meshes::BumpySphere(24, 8, 0.0));
    const std::string high = WriteObj("threads-high.obj", bake_meshes::BumpySphere(120, 40, 0.03));
    const std::vector<std::string> arguments = {"bake", low, high, "--normals", "smooth",
                                                "--size", "160x96", "--samples", "2",
                                                "--distance", "0.1"};
    const std::string all = TempPath("threads-all.png");
    const std::string one = TempPath("threads-one.png");
    std::vector<std::string> all_run = arguments;
    all_run.insert(all_run.end(), {"-o", all});
    ASSERT_EQ(RunTool(all_run).exit_code, 0);
    {
        const OneCore bound;
        std::vector<std::string> one_run = arguments;
        one_run.insert(one_run.end(), {"-o", one});
        ASSERT_EQ(RunTool(one_run).exit_code, 0);
    }
    EXPECT_EQ(tool_run::ReadFile(all), tool_run::ReadFile(one));
}

}  // namespace
