// The tools run as processes on the edges of what they write and say:
// the nearest bit depth a format holds, lossy formats refused, a mesh of
// zero frames warned about, JSON always valid UTF-8, names with control
// characters kept on one line, and progress that shows in a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using map_files::MakeMap;
using map_files::SampleKind;
using map_files::Vector;
using tool_run::Example;
using tool_run::RunTool;
using tool_run::ToolResult;
using tool_run::WriteTempFile;

std::string FlatMap() {
    static const std::string path = map_files::WriteMapFile(
        "formats-flat.png",
        MakeMap(32, 32, SampleKind::Code8, [](double, double) { return Vector{0, 0, 1}; }));
    return path;
}

std::vector<std::string> ConvertTo(const std::string& output, const std::string& mesh) {
    return {"convert", mesh, "--tangent-space", FlatMap(), "-o", output};
}

std::vector<std::string> LinesWith(const ToolResult& result, const std::string& part) {
    std::vector<std::string> lines;
    for (const std::string& line : result.ErrLines()) {
        if (line.find(part) != std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

// --bits 32 where the format holds no floats: the most whole-number bits it
// holds, and the summary line says so.
TEST(OutputDepth, IsTheNearestTheFormatHolds) {
    struct Case {
        std::string file;
        std::string bits;
        SampleKind kind;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"float.png", "32", SampleKind::Code16, "16 bits"},
        {"float.tga", "32", SampleKind::Code8, "8 bits"},
        {"sixteen.tga", "16", SampleKind::Code8, "8 bits"},
        {"float.tif", "32", SampleKind::Float, "floats"},
        {"eight.exr", "8", SampleKind::Float, "half floats"},
    };
    for (const Case& depth : cases) {
        SCOPED_TRACE(depth.file + " --bits " + depth.bits);
        const std::string output = WriteTempFile(depth.file, "");
        std::vector<std::string> arguments = ConvertTo(output, Example("sphere.obj"));
        arguments.insert(arguments.end(), {"--bits", depth.bits});
        const ToolResult result = RunTool(arguments);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_NE(result.out.find(", " + depth.said + ";"), std::string::npos) << result.out;
        EXPECT_EQ(tangent_host::ReadMap(output).kind, depth.kind);
    }
}

// A lossy format would change the normals: refused before any work, with a
// line that names the formats that suit a normal map, and nothing written.
TEST(OutputFormat, LossyOnesAreRefusedWithTheFormatsThatSuit) {
    for (const std::string name : {"map.jpg", "map.jpeg", "map.webp", "map.gif", "map.jp2",
                                    "map.hdr"}) {
        SCOPED_TRACE(name);
        const std::string output = tool_run::TempDirectoryPath() + "/lossy-" + name;
        const ToolResult result = RunTool(ConvertTo(output, Example("sphere.obj")));
        EXPECT_EQ(result.exit_code, 2) << result.err;
        ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
        EXPECT_NE(result.err.find(output + ": "), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("lossy"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("PNG, TGA, TIFF or OpenEXR"), std::string::npos) << result.err;
        EXPECT_TRUE(tool_run::ReadFile(output).empty());
    }
}

// One texture coordinate for the whole mesh: every frame is zero.  Every
// command still succeeds, with one warning giving the count.
TEST(ZeroFrames, AMeshOfNothingButZeroFramesIsWarnedAbout) {
    const std::string mesh = WriteTempFile(
        "one-texcoord.obj",
        "o flat\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0.5 0.5\nvn 0 0 1\n"
        "f 1/1/1 2/1/1 3/1/1 4/1/1\nf 1/1/1 3/1/1 4/1/1\n");
    const std::vector<std::vector<std::string>> runs = {
        {mesh},
        {"-o", WriteTempFile("one-texcoord.tsv", ""), mesh},
        ConvertTo(WriteTempFile("one-texcoord.png", ""), mesh),
        {"bake", mesh, mesh, "--size", "8", "-o", WriteTempFile("one-texcoord-baked.png", "")},
    };
    for (const std::vector<std::string>& arguments : runs) {
        SCOPED_TRACE(arguments[0]);
        const ToolResult result = RunTool(arguments);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        const std::vector<std::string> warnings = LinesWith(result, "warning:");
        ASSERT_EQ(warnings.size(), 1u) << result.err;
        EXPECT_NE(warnings[0].find(mesh + ": mesh 'flat': all 7 corners have a zero frame"),
                  std::string::npos)
            << warnings[0];
    }
    // a mesh with a tangent space is not warned about
    EXPECT_TRUE(LinesWith(RunTool({Example("cube.obj")}), "warning:").empty());
}

std::string TriangleNamed(const std::string& name) {
    return "o " + name +
           "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
           "f 1/1/1 2/2/1 3/3/1\n";
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// JSON is always valid UTF-8: a name's bytes that are not UTF-8 become
// U+FFFD each, and a name that is UTF-8 is kept as it is.
TEST(JsonRows, AreValidUtf8WhateverTheMeshName) {
    struct Case {
        std::string name;
        std::string json;
    };
    const std::vector<Case> cases = {
        {"bad\xff\xc0\x80name", "\"mesh\":\"bad\\ufffd\\ufffd\\ufffdname\""},
        {"cut\xe2\x82", "\"mesh\":\"cut\\ufffd\\ufffd\""},
        {"surrogate\xed\xa0\x80", "\"mesh\":\"surrogate\\ufffd\\ufffd\\ufffd\""},
        {"caf\xc3\xa9", "\"mesh\":\"caf\xc3\xa9\""},
    };
    for (const Case& name : cases) {
        SCOPED_TRACE(name.json);
        const std::string mesh = WriteTempFile("named.obj", TriangleNamed(name.name));
        const ToolResult result = RunTool({"-o", "-", "--format", "json", mesh});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_NE(result.out.find(name.json), std::string::npos) << result.out;
        if (name.name.find('\xc3') == std::string::npos) {
            EXPECT_TRUE(IsAscii(result.out));
        }
    }
}

// Control characters in a mesh name are escaped in every line the tools
// print, so no name splits or rewrites a line (or sends a terminal a
// command).
TEST(ConsoleLines, EscapeControlCharactersOfNames) {
    const std::string name = "a\x1b[2Jb\x07" "c";
    const std::string with_normals = WriteTempFile("control.obj", TriangleNamed(name));
    const std::string without_normals = WriteTempFile(
        "control-no-normals.obj",
        "o " + name + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n");
    for (const std::string& mesh : std::vector<std::string>{with_normals, without_normals}) {
        SCOPED_TRACE(mesh);
        const ToolResult result = RunTool({mesh});
        EXPECT_NE(result.err.find("a\\x1b[2Jb\\x07c"), std::string::npos) << result.err;
        const bool control = std::any_of(result.err.begin(), result.err.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 && c != '\n';
        });
        EXPECT_FALSE(control) << result.err;
    }
}

// With stderr a file, convert's progress is a line for each further tenth
// of the way it has come (it is looked at ten times a second), from 0 % to
// 100 %: not a lone 0 %, and not a line each look.
TEST(ConvertProgress, ShowsTenthsInAFile) {
    std::vector<std::string> arguments =
        ConvertTo(WriteTempFile("progress.png", ""), Example("sphere.obj"));
    arguments.insert(arguments.end(), {"--size", "512x512"});
    const ToolResult result = RunTool(arguments);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> lines = LinesWith(result, "% Converting texels");
    ASSERT_GE(lines.size(), 2u) << result.err;
    EXPECT_LE(lines.size(), 11u) << result.err;
    EXPECT_EQ(lines.front(), "tangent-host:   0% Converting texels");
    EXPECT_EQ(lines.back(), "tangent-host: 100% Converting texels");
    int last_tenth = -1;
    for (const std::string& line : lines) {
        const int tenth = std::stoi(line.substr(std::string("tangent-host: ").size())) / 10;
        EXPECT_GT(tenth, last_tenth) << result.err;
        last_tenth = tenth;
    }
}

}  // namespace
