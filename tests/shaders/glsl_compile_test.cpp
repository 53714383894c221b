// The two shader texts, taken from the loaded module, compiled by the
// reference GLSL compiler in every GLSL version a host may paste them into,
// in a vertex and in a fragment shader.  The expected outcome of every
// version is recorded below, so a change of the texts or of the compiler
// shows up as a failure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sys/wait.h>

#include "test_support/module_under_test.h"

namespace {

using testing_module::Calculator;

enum class Stage { kVertex, kFragment };

struct GlslVersion {
    const char* name;
    const char* directive;
    bool es;
    // GLSL 1.10 and GLSL ES 1.00 write gl_FragColor; later versions declare
    // their own output.
    bool has_out_variables;
};

constexpr GlslVersion kVersions[] = {
    {"110", "#version 110", false, false},   {"130", "#version 130", false, true},
    {"330", "#version 330", false, true},    {"430", "#version 430", false, true},
    {"450", "#version 450", false, true},    {"es100", "#version 100", true, false},
    {"es300", "#version 300 es", true, true}, {"es310", "#version 310 es", true, true},
};

// The smallest shader of the stage that calls `function` with uniforms, so
// the call is not folded away.  An ES fragment shader has no default float
// precision: ES 1.00 guarantees only mediump there, ES 3.x has highp.
std::string Wrap(const GlslVersion& version, Stage stage, const std::string& texts,
                 const std::string& call) {
    std::string source = std::string(version.directive) + "\n";
    if (version.es && stage == Stage::kFragment) {
        source += version.has_out_variables ? "precision highp float;\n"
                                            : "precision mediump float;\n";
    }
    source += "uniform vec3 a;\nuniform vec3 b;\nuniform vec3 c;\nuniform vec3 d;\n";
    const bool declares_out = stage == Stage::kFragment && version.has_out_variables;
    if (declares_out) {
        source += "out vec4 color;\n";
    }
    source += texts + "\n";
    const std::string target = stage == Stage::kVertex ? "gl_Position"
                               : declares_out          ? "color"
                                                       : "gl_FragColor";
    source += "void main() { " + target + " = vec4(" + call + ", 1.0); }\n";
    return source;
}

struct CompileResult {
    bool accepted;
    std::string log;
};

CompileResult Compile(const std::string& source, Stage stage, const std::string& name) {
    const std::string path = ::testing::TempDir() + "velbrook_glsl_" + std::to_string(getpid()) +
                             "_" + name + (stage == Stage::kVertex ? ".vert" : ".frag");
    std::ofstream(path) << source;
    const std::string command = std::string("'") + VELBROOK_GLSLANG_VALIDATOR + "' '" + path +
                                "' 2>&1";
    CompileResult result{false, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        result.log = "cannot run " + command;
        return result;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        result.log += buffer;
    }
    const int status = pclose(pipe);
    std::remove(path.c_str());
    result.accepted = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// What each version says about one text, as recorded.
struct Expectation {
    const char* text;
    bool accepted[std::size(kVersions)];
};

// Every version accepts both texts, alone and together.  Both name a
// parameter `tan`, which is also a built-in function: a parameter belongs to
// the function's own scope and hides the built-in there, which every version
// allows (GLSL ES 3.x rejects only a redeclaration of the name at global
// scope, which the texts do not make).
constexpr Expectation kRecorded[] = {
    {"OS2TS", {true, true, true, true, true, true, true, true}},
    {"TS2OS", {true, true, true, true, true, true, true, true}},
    {"both", {true, true, true, true, true, true, true, true}},
};

struct SnippetUnderTest {
    std::string texts;
    std::string call;
};

SnippetUnderTest Snippet(const std::string& which) {
    const std::string os2ts = Calculator().GetObjectToTangentGLSL();
    const std::string ts2os = Calculator().GetTangentToObjectGLSL();
    if (which == "OS2TS") {
        return {os2ts, "OS2TS(a, b, c, d)"};
    }
    if (which == "TS2OS") {
        return {ts2os, "TS2OS(a, b, c, d)"};
    }
    return {os2ts + "\n" + ts2os, "OS2TS(a, b, c, d) + TS2OS(a, b, c, d)"};
}

struct CompileCase {
    const Expectation* expectation;
    std::size_t version;
    Stage stage;
};

std::string CaseName(const ::testing::TestParamInfo<CompileCase>& info) {
    return std::string(info.param.expectation->text) + "_" + kVersions[info.param.version].name +
           (info.param.stage == Stage::kVertex ? "_vertex" : "_fragment");
}

// GoogleTest would otherwise print the case's bytes, padding included.
void PrintTo(const CompileCase& c, std::ostream* out) { *out << CaseName({c, 0}); }

std::vector<CompileCase> AllCases() {
    std::vector<CompileCase> cases;
    for (const Expectation& expectation : kRecorded) {
        for (std::size_t version = 0; version < std::size(kVersions); ++version) {
            for (Stage stage : {Stage::kVertex, Stage::kFragment}) {
                cases.push_back({&expectation, version, stage});
            }
        }
    }
    return cases;
}

class GlslVersions : public ::testing::TestWithParam<CompileCase> {};

TEST_P(GlslVersions, AcceptAsRecorded) {
    ASSERT_STRNE(VELBROOK_GLSLANG_VALIDATOR, "")
        << "glslangValidator was not found when the build was configured: install Debian's "
           "glslang-tools and configure again";
    const CompileCase& c = GetParam();
    const GlslVersion& version = kVersions[c.version];
    const SnippetUnderTest snippet = Snippet(c.expectation->text);
    const std::string source = Wrap(version, c.stage, snippet.texts, snippet.call);
    const CompileResult result = Compile(source, c.stage, CaseName({c, 0}));
    EXPECT_EQ(result.accepted, c.expectation->accepted[c.version])
        << "compiler output:\n" << result.log << "\nshader:\n" << source;
}

INSTANTIATE_TEST_SUITE_P(Recorded, GlslVersions, ::testing::ValuesIn(AllCases()), CaseName);

// The wrapper and the compiler do reject a wrong text in every version, so an
// acceptance above means something: the same text with a mistyped return.
TEST(GlslCompiler, RejectsAWrongTextInEveryVersion) {
    ASSERT_STRNE(VELBROOK_GLSLANG_VALIDATOR, "")
        << "glslangValidator was not found when the build was configured: install Debian's "
           "glslang-tools and configure again";
    std::string wrong = Calculator().GetObjectToTangentGLSL();
    ASSERT_EQ(wrong.rfind("vec3 OS2TS", 0), 0u);
    wrong.replace(0, 4, "vec2");
    for (const GlslVersion& version : kVersions) {
        const std::string source =
            Wrap(version, Stage::kFragment, wrong, "vec2(OS2TS(a, b, c, d)).xyy");
        const CompileResult result =
            Compile(source, Stage::kFragment, std::string("wrong_") + version.name);
        EXPECT_FALSE(result.accepted) << version.directive << " accepted:\n" << source;
    }
}

}  // namespace
