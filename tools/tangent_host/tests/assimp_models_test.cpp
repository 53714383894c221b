// Real files made by other tools: the test models of Debian's
// assimp-testmodels package, where it is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using tool_run::RunTool;
using tool_run::SummaryValue;

std::string Model(const std::string& name) { return std::string(ASSIMP_MODELS_DIR) + "/" + name; }

bool ModelsInstalled() { return std::filesystem::is_directory(ASSIMP_MODELS_DIR); }

#define SKIP_WITHOUT_MODELS()                                                        \
    if (!ModelsInstalled()) {                                                        \
        GTEST_SKIP() << ASSIMP_MODELS_DIR " is absent: install assimp-testmodels to " \
                        "run the tool on real files";                                \
    }

struct GoodModel {
    const char* file;
    const char* meshes;
    const char* faces;
    const char* corners;
};

class AssimpModel : public testing::TestWithParam<GoodModel> {};

TEST_P(AssimpModel, IsCalculatedThroughout) {
    SKIP_WITHOUT_MODELS();
    const auto result = RunTool({Model(GetParam().file)});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(SummaryValue(result.out, "meshes"), GetParam().meshes);
    EXPECT_EQ(SummaryValue(result.out, "faces"), GetParam().faces);
    EXPECT_EQ(SummaryValue(result.out, "corners"), GetParam().corners);
    EXPECT_EQ(SummaryValue(result.out, "corners with a non-finite frame"), "0");
}

// A flat tangent-space map converted to object space over the model's
// texture coordinates and back is flat again at every texel: covered ones
// by the round trip, padded ones copying their neighbours, the rest the
// background.  Whatever wraps or overlaps, both ways draw the same faces.
// The object-space map is kept in floats: some of these models have frames
// close to degenerate, where 8-bit rounding between the two ways would be
// magnified.
TEST_P(AssimpModel, ConvertsAFlatMapThereAndBack) {
    SKIP_WITHOUT_MODELS();
    using map_files::SampleKind;
    const std::string flat = map_files::WriteMapFile(
        "model-flat.png", map_files::MakeMap(64, 64, SampleKind::Code8, [](double, double) {
            return map_files::Vector{0, 0, 1};
        }));
    const std::string object = tool_run::WriteTempFile("model-object.exr", "");
    const std::string back = tool_run::WriteTempFile("model-back.png", "");
    const auto there = RunTool(
        {"convert", Model(GetParam().file), "--tangent-space", flat, "--bits", "32", "-o", object});
    ASSERT_EQ(there.exit_code, 0) << there.err;
    const auto again =
        RunTool({"convert", Model(GetParam().file), "--object-space", object, "-o", back});
    ASSERT_EQ(again.exit_code, 0) << again.err;
    const auto map = tangent_host::ReadMap(back);
    // a float map to PNG: 16 bits, the nearest depth PNG holds
    EXPECT_EQ(map.kind, SampleKind::Code16);
    // within two codes of the 8-bit map the round trip started from
    const double tolerance = 2 * map_files::OneCode(SampleKind::Code8);
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const map_files::Vector normal = map_files::TexelVector(map, x, y);
            EXPECT_NEAR(normal[0], 0, tolerance) << x << "," << y;
            EXPECT_NEAR(normal[1], 0, tolerance) << x << "," << y;
            EXPECT_NEAR(normal[2], 1, tolerance) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, AssimpModel,
    testing::Values(
        GoodModel{"OBJ/spider.obj", "19", "1368 (1368 triangles, 0 quads)", "4104"},
        GoodModel{"glTF2/BoxTextured-glTF/BoxTextured.gltf", "1", "12 (12 triangles, 0 quads)",
                  "36"},
        GoodModel{"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "1",
                  "12 (12 triangles, 0 quads)", "36"},
        GoodModel{"FBX/cubes_with_names.fbx", "4", "210 (0 triangles, 210 quads)", "840"},
        GoodModel{"FBX/phong_cube.fbx", "1", "6 (0 triangles, 6 quads)", "24"},
        GoodModel{"PLY/cube_uv.ply", "1", "6 (0 triangles, 6 quads)", "24"}),
    [](const auto& test_case) { return tool_run::TestNameOf(test_case.param.file); });

// invalid/OutOfMemory.off, whose vertex count Assimp's reader believes, is
// refused under the import's memory limit (memory_limit_test.cpp).
struct BrokenModel {
    const char* file;
    const char* message;   // follows "PATH: " on stderr
};

class BrokenAssimpModel : public testing::TestWithParam<BrokenModel> {};

TEST_P(BrokenAssimpModel, IsRefusedWithExitCodeTwo) {
    SKIP_WITHOUT_MODELS();
    const std::string path = Model(GetParam().file);
    const auto result = RunTool({path});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 2) << result.err;
    EXPECT_NE(result.err.find(path + ": " + GetParam().message), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Models, BrokenAssimpModel,
    testing::Values(
        BrokenModel{"invalid/malformed.obj", "Assimp cannot read it: OBJ: Invalid face index."},
        BrokenModel{"invalid/malformed2.obj",
                    "mesh '-1' has no normals and no texture coordinates, not calculated"},
        BrokenModel{"invalid/empty.obj", "is empty"},
        BrokenModel{"glTF2/wrongTypes/badArray.gltf", "Assimp cannot read it: "},
        BrokenModel{"glTF2/MissingBin/BoxTextured.gltf", "Assimp cannot read it: "},
        BrokenModel{"glTF2/IndexOutOfRange/AllIndicesOutOfRange.gltf", "Assimp cannot read it: "},
        BrokenModel{"OBJ/point_cloud.obj", "holds no mesh with faces"},
        BrokenModel{"FBX/box.fbx", "mesh 'mesh_id43' has no texture coordinates, not calculated"}),
    [](const auto& test_case) { return tool_run::TestNameOf(test_case.param.file); });

}  // namespace
