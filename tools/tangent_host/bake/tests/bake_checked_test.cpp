// A few bakes that between them take every path of tangent-host bake (the
// imports in their own process, the calculation, the scene and its rays, a
// cage, the conversion, padding and writing, and a refusal before and after
// the scene is built), for the run under valgrind: there each bake costs
// seconds, so the many cases of the other tests run only in the plain
// builds.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/tangent_host/tests/tool_run.h"

namespace {

using tool_run::Example;
using tool_run::RunTool;
using tool_run::WriteTempFile;

// The sphere's file with every position 1.1 times as far out.
std::string ScaledSphere() {
    std::istringstream in(tool_run::ReadFile(Example("sphere.obj")));
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("v ", 0) == 0) {
            std::istringstream values(line.substr(2));
            double x = 0, y = 0, z = 0;
            values >> x >> y >> z;
            out << "v " << 1.1 * x << " " << 1.1 * y << " " << 1.1 * z << "\n";
        } else {
            out << line << "\n";
        }
    }
    return WriteTempFile("checked-cage.obj", out.str());
}

TEST(BakeChecked, BakesInBothSpacesWithACage) {
    const std::string sphere = Example("sphere.obj");
    const std::string cage = ScaledSphere();
    for (const std::string space : {"tangent", "object"}) {
        const auto result = RunTool({"bake", sphere, sphere, "--cage", cage, "--samples", "2",
                                     "--size", "24x16", "--space", space, "-o",
                                     WriteTempFile("checked-" + space + ".png", "")});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err.find("missed"), std::string::npos) << result.err;
    }
}

TEST(BakeChecked, RefusesBadInputWithOneLine) {
    const std::string sphere = Example("sphere.obj");
    const std::string output = WriteTempFile("checked-refused.png", "the old map");
    const auto missing = RunTool({"bake", sphere, "/nonexistent/high.obj", "-o", output});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.ErrLines().size(), 1u) << missing.err;
    const auto mismatch = RunTool({"bake", sphere, sphere, "--cage", Example("cube.obj"), "-o", output});
    EXPECT_EQ(mismatch.exit_code, 2);
    EXPECT_EQ(mismatch.ErrLines().size(), 1u) << mismatch.err;
    EXPECT_EQ(tool_run::ReadFile(output), "the old map");
}

}  // namespace
