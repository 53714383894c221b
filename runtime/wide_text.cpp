/*
 * Measures null-terminated 16-bit texts and joins two of them, taking both lengths first so that
 * the block is sized before any copying.
 */
#include "runtime/wide_text.h"

namespace velbrook {

size_t WideLength(const char16_t* text) noexcept {
    size_t length = 0;
    if (text != nullptr) {
        while (text[length] != u'\0') {
            ++length;
        }
    }
    return length;
}

Array<char16_t> JoinWide(const char16_t* first, const char16_t* second) {
    const size_t first_length = WideLength(first);
    const size_t second_length = WideLength(second);
    Array<char16_t> text;
    // The extra place is the terminator's: "ab" and "cde" reserve 2 + 3 + 1 = 6.
    text.reserve(first_length + second_length + 1);
    text.insert(text.end(), first, first + first_length);
    text.insert(text.end(), second, second + second_length);
    text.push_back(u'\0');
    return text;
}

}  // namespace velbrook
