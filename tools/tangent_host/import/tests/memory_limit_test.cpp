// --max-memory: a file whose import needs more memory than the limit is
// refused with one line naming the file and the limit, and leaves no output,
// by both programs (convert imports through the same bounded child).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/tangent_host/import/memory_limit.h"
#include "tools/tangent_host/tests/map_files.h"
#include "tools/tangent_host/tests/tool_run.h"

namespace {

using tool_run::Example;
using tool_run::RunTool;
using tool_run::WriteTempFile;

// OutOfMemory.off's header counts 353535235358 vertices, which Assimp's
// reader takes modulo 2^32: 1347917086 vertices of 12 bytes, asked for at once.
constexpr std::uint64_t kOutOfMemoryFileAsksFor = 1347917086ull * 12;

// ASSIMP_MODELS_DIR is a macro the build supplies; the models may not be installed there, so the
// test checks that the file exists before using it.
const std::string kOutOfMemoryFile = std::string(ASSIMP_MODELS_DIR) + "/invalid/OutOfMemory.off";

// Valgrind puts its own vgpreload libraries into LD_PRELOAD of the program it runs, so their name
// in that variable gives it away. An unset variable counts as not under Valgrind.
bool UnderValgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, "vgpreload") != nullptr;
}

// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The two #if lines stay
// nested because a compiler without __has_feature could not parse the call, even behind a
// defined() test on the same line.
bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

struct LimitCase {
    const char* name;
    bool convert;                         // tangent-host convert, else tangent-host
    std::vector<std::string> arguments;   // the options
    std::uint64_t limit;
};

// convert takes an object-space map besides the mesh, so the convert cases get a real one, 8 by 8
// with every vector (0, 0, 1). That leaves the mesh file as the thing to be refused.
std::string FlatMap() {
    using map_files::Vector;
    return map_files::WriteMapFile(
        "limit-flat.png", map_files::MakeMap(8, 8, map_files::SampleKind::Code8,
                                             [](double, double) { return Vector{0, 0, 1}; }));
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class OverTheLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(OverTheLimit, IsRefusedWithOneLineAndNoOutput) {
    if (!std::filesystem::exists(kOutOfMemoryFile)) {
        GTEST_SKIP() << kOutOfMemoryFile << " is absent: install assimp-testmodels";
    }
    if (UnderValgrind() || UnderAddressSanitizer()) {
        GTEST_SKIP() << "the allocator of valgrind or AddressSanitizer ends the program where "
                        "an allocation fails, instead of throwing std::bad_alloc";
    }
    // The file asks for 1347917086 * 12 = 16175005032 bytes, about 15.06 GiB. A 4 GiB limit is
    // always below that, but the default limit may not be, and then the refusal would not come
    // from the limit.
    if (GetParam().limit >= kOutOfMemoryFileAsksFor) {
        GTEST_SKIP() << "the limit (" << tangent_host::SizeText(GetParam().limit)
                     << ") is larger than the file asks for on this machine";
    }
    // The file is created to obtain a path and removed again, so that finding it after the run can
    // only mean the tool wrote it.
    const std::string output =
        WriteTempFile(GetParam().convert ? "never_written.png" : "never_written.tsv", "");
    std::filesystem::remove(output);
    std::vector<std::string> arguments;
    if (GetParam().convert) {
        arguments = {"convert", kOutOfMemoryFile, "--object-space", FlatMap(), "-o", output};
    } else {
        arguments = {kOutOfMemoryFile, "-o", output};
    }
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());

    const auto result = RunTool(arguments);
    // Signal 0 means the tool itself ended normally, even though the import ran out of memory.
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 2);
    // All of stderr is compared, so a second line from the allocator or the importer would fail
    // the test too.
    EXPECT_EQ(result.err, "tangent-host: error: " + kOutOfMemoryFile +
                              ": needs more memory to import than the limit of " +
                              tangent_host::SizeText(GetParam().limit) + " (--max-memory)\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

// The Default cases pass no option; their limit serves the skip check and the expected message,
// and so has to come from the same function the tool uses.
INSTANTIATE_TEST_SUITE_P(
    Limits, OverTheLimit,
    testing::Values(LimitCase{"Default", false, {}, tangent_host::DefaultMemoryLimit()},
                    LimitCase{"Given", false, {"--max-memory", "4G"}, 4ull << 30},
                    LimitCase{"ConvertDefault", true, {}, tangent_host::DefaultMemoryLimit()},
                    LimitCase{"ConvertGiven", true, {"--max-memory", "4G"}, 4ull << 30}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

class WithinTheLimit : public testing::TestWithParam<std::string> {};

TEST_P(WithinTheLimit, TheFileIsCalculated) {
    const auto result = RunTool({"--max-memory", GetParam(), Example("cube.obj")});
    EXPECT_EQ(result.exit_code, 0) << result.err;
}

// The sizes cover both cases of the suffix letter and a plain byte count (1073741824 is 1 GiB).
// They double as test names, which is why each is letters and digits only.
INSTANTIATE_TEST_SUITE_P(Sizes, WithinTheLimit,
                         testing::Values("0", "512M", "4g", "1073741824", "1T"),
                         [](const auto& test_case) { return test_case.param; });

TEST(SizeText, ReadsAsPeopleWriteSizes) {
    EXPECT_EQ(tangent_host::SizeText(0), "0 bytes");
    EXPECT_EQ(tangent_host::SizeText(1000), "1000 bytes");
    EXPECT_EQ(tangent_host::SizeText(512ull << 20), "512 MiB");
    EXPECT_EQ(tangent_host::SizeText(4ull << 30), "4 GiB");
    // 23 GiB halved is 12348030976 bytes, no whole number of GiB, and so shows the decimal form.
    EXPECT_EQ(tangent_host::SizeText((23ull << 30) / 2), "11.5 GiB");
}

}  // namespace
