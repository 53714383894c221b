// The fuzzer's seed inputs and every input it once failed on, replayed
// through the loaded module with the fuzzer's own checks (fuzz/calculate_case.h).
// A failing input found by the fuzz leg goes into fuzz/regressions/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/calculate_case.h"
#include "test_support/module_under_test.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> KeptInputs() {
    std::vector<fs::path> inputs;
    for (const char* folder : {"corpus", "regressions"}) {
        const fs::path directory = fs::path(VELBROOK_FUZZ_DIR) / folder;
        if (!fs::is_directory(directory)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
            // dot files keep an empty folder in the repository
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string TestName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.parent_path().filename().string() + "_" +
                       info.param.filename().string();
    std::replace_if(name.begin(), name.end(),
                    [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

class KeptFuzzInput : public ::testing::TestWithParam<fs::path> {};

TEST_P(KeptFuzzInput, PassesEveryCheck) {
    const std::vector<std::uint8_t> bytes = ReadBytes(GetParam());
    ASSERT_FALSE(bytes.empty()) << "cannot read " << GetParam();
    EXPECT_EQ(fuzzing::RunCalculateCase(bytes.data(), bytes.size(), testing_module::Calculator()),
              "");
}

INSTANTIATE_TEST_SUITE_P(Fuzz, KeptFuzzInput, ::testing::ValuesIn(KeptInputs()), TestName);

}  // namespace
