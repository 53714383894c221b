#include "runtime/failure.h"

namespace velbrook {

Failure& Failure::Append(const char* text) noexcept {
    for (; *text != '\0' && length_ + 1 < kCapacity; ++text) {
        text_[length_++] = *text;
    }
    text_[length_] = '\0';
    return *this;
}

Failure& Failure::Append(uint64_t number) noexcept {
    // twenty digits hold every 64-bit number; written backwards, then appended
    char digits[21];
    size_t at = sizeof(digits) - 1;
    digits[at] = '\0';
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return Append(digits + at);
}

}  // namespace velbrook
