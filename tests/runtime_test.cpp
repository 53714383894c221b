// The module's own runtime against the standard library it stands in for:
// Array must grow exactly as std::vector (the memory figures depend on it)
// and keep its elements, and a failure's numbers must read as
// std::to_string writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/bits.h"
#include "runtime/failure.h"
#include "runtime/wide_text.h"

namespace {

using velbrook::Array;

// Runs the same operations on an Array and a std::vector and compares size,
// capacity and contents after each.
class GrowthComparison {
public:
    template <typename Operation>
    void Apply(const char* name, Operation&& operation) {
        operation(array_);
        operation(vector_);
        SCOPED_TRACE(name);
        ASSERT_EQ(array_.size(), vector_.size());
        EXPECT_EQ(array_.capacity(), vector_.capacity());
        EXPECT_TRUE(std::equal(array_.begin(), array_.end(), vector_.begin()));
    }

private:
    Array<std::uint32_t> array_;
    std::vector<std::uint32_t> vector_;
};

TEST(RuntimeArray, GrowsAndKeepsElementsAsStdVector) {
    GrowthComparison both;
    for (std::uint32_t value = 0; value < 70; ++value) {
        both.Apply("push_back", [value](auto& a) { a.push_back(value * 3); });
    }
    both.Apply("push_back of an own element", [](auto& a) {
        a.resize(a.capacity());
        a.push_back(a[5]);
    });
    both.Apply("reserve less", [](auto& a) { a.reserve(10); });
    both.Apply("reserve more", [](auto& a) { a.reserve(1000); });
    both.Apply("resize beyond twice", [](auto& a) { a.resize(2500); });
    both.Apply("resize down", [](auto& a) { a.resize(40); });
    both.Apply("shrink_to_fit", [](auto& a) { a.shrink_to_fit(); });
    const std::uint32_t tail[] = {7, 8, 9, 10, 11};
    both.Apply("insert at end", [&tail](auto& a) { a.insert(a.end(), tail, tail + 5); });
    both.Apply("insert in the middle", [&tail](auto& a) { a.insert(a.begin() + 3, tail, tail + 2); });
    both.Apply("erase", [](auto& a) { a.erase(a.begin() + 1, a.begin() + 4); });
    both.Apply("assign more", [](auto& a) { a.assign(5000, 4u); });
    both.Apply("assign less", [](auto& a) { a.assign(3, 2u); });
    both.Apply("clear", [](auto& a) { a.clear(); });
    both.Apply("shrink_to_fit empty", [](auto& a) { a.shrink_to_fit(); });
    both.Apply("push_back after", [](auto& a) { a.push_back(1); });
}

// Every member that takes a value or a range, given one of the array's own
// elements, against std::vector given the same.  std::vector asks for a
// range from elsewhere, so it is given a copy of the range; the Array is
// given the range itself.  Where the member frees or moves the elements
// before reading what it was given, AddressSanitizer (the sanitizer build)
// reports the read, and the contents differ.
struct OwnElementCase {
    const char* what;
    std::size_t size;      // elements 10, 11, ... beforehand
    std::size_t capacity;  // reserved beforehand
    std::function<void(Array<std::uint32_t>&)> on_array;
    std::function<void(std::vector<std::uint32_t>&)> on_vector;
};

void PrintTo(const OwnElementCase& c, std::ostream* out) { *out << c.what; }

// The same operation on both.
template <typename Operation>
OwnElementCase Same(const char* what, std::size_t size, std::size_t capacity,
                    Operation operation) {
    return {what, size, capacity, operation, operation};
}

// Inserts [first, last) of the array's own elements before `at`.
OwnElementCase InsertOwn(const char* what, std::size_t size, std::size_t capacity,
                         std::ptrdiff_t at, std::ptrdiff_t first, std::ptrdiff_t last) {
    return {what, size, capacity,
            [=](Array<std::uint32_t>& a) {
                a.insert(a.begin() + at, a.begin() + first, a.begin() + last);
            },
            [=](std::vector<std::uint32_t>& v) {
                const std::vector<std::uint32_t> range(v.begin() + first, v.begin() + last);
                v.insert(v.begin() + at, range.begin(), range.end());
            }};
}

std::string OwnElementCaseName(const ::testing::TestParamInfo<OwnElementCase>& param) {
    std::string name = param.param.what;
    const auto not_alphanumeric = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) == 0;
    };
    std::replace_if(name.begin(), name.end(), not_alphanumeric, '_');
    return name;
}

class RuntimeArrayOwnElement : public ::testing::TestWithParam<OwnElementCase> {};

TEST_P(RuntimeArrayOwnElement, ActsAsStdVector) {
    const OwnElementCase& c = GetParam();
    Array<std::uint32_t> array;
    std::vector<std::uint32_t> vector;
    array.reserve(c.capacity);
    vector.reserve(c.capacity);
    for (std::uint32_t value = 10; value < 10 + c.size; ++value) {
        array.push_back(value);
        vector.push_back(value);
    }
    c.on_array(array);
    c.on_vector(vector);
    EXPECT_EQ(std::vector<std::uint32_t>(array.begin(), array.end()), vector);
    EXPECT_EQ(array.capacity(), vector.capacity());
}

INSTANTIATE_TEST_SUITE_P(
    EveryMember, RuntimeArrayOwnElement,
    ::testing::Values(
        Same("assign more than the capacity", 5, 5, [](auto& a) { a.assign(1000, a[2]); }),
        Same("assign within the capacity", 5, 16, [](auto& a) { a.assign(12, a[4]); }),
        Same("assign fewer", 5, 5, [](auto& a) { a.assign(2, a[4]); }),
        Same("push_back when full", 4, 4, [](auto& a) { a.push_back(a[1]); }),
        Same("push_back with room", 4, 8, [](auto& a) { a.push_back(a.back()); }),
        Same("copy-assign itself", 4, 8,
             [](auto& a) {
                 const auto& same = a;
                 a = same;
             }),
        InsertOwn("insert a range that grows the array", 4, 4, 1, 0, 4),
        InsertOwn("insert the whole array at its end", 5, 5, 5, 0, 5),
        InsertOwn("insert a range from behind the position", 6, 20, 0, 2, 6),
        InsertOwn("insert a range across the position", 6, 20, 2, 1, 4),
        InsertOwn("insert a range from before the position", 6, 20, 5, 0, 3)),
    OwnElementCaseName);

TEST(RuntimeArray, CopiesAndMovesOwnTheirElements) {
    Array<int> original(4, 7);
    Array<int> copy(original);
    copy[0] = 1;
    EXPECT_EQ(original[0], 7);
    Array<int> moved(static_cast<Array<int>&&>(copy));
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_EQ(moved[0], 1);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
    original = moved;
    EXPECT_EQ(original[0], 1);
    EXPECT_EQ(Array<int>(3).back(), 0);
}

TEST(RuntimeBits, BitCeilIsTheNextPowerOfTwo) {
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 4}, {1024, 1024}, {1025, 2048}, {std::size_t{1} << 63, std::size_t{1} << 63}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(velbrook::BitCeil(value), expected) << value;
    }
}

TEST(RuntimeFailure, NumbersReadAsToStringWritesThemAndLongTextsAreCut) {
    for (const std::uint64_t number :
         {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{10}, std::uint64_t{4294967295},
          std::uint64_t{4294967296}, std::uint64_t{18446744073709551615u}}) {
        EXPECT_EQ(std::string(velbrook::Failure("n=").Append(number).what()),
                  "n=" + std::to_string(number));
    }
    const std::string long_text(500, 'x');
    const velbrook::Failure cut(long_text.c_str());
    EXPECT_EQ(std::string(cut.what()), long_text.substr(0, velbrook::Failure::kCapacity - 1));
}

TEST(RuntimeWideText, JoinsWithANullCountingAsEmpty) {
    const Array<char16_t> joined = velbrook::JoinWide(u"ab", u"cde");
    EXPECT_EQ(std::u16string(joined.data()), u"abcde");
    EXPECT_EQ(joined.capacity(), 6u);
    EXPECT_EQ(std::u16string(velbrook::JoinWide(u"ab", nullptr).data()), u"ab");
}

}  // namespace
