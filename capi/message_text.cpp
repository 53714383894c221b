/*
 * Builds short messages in a fixed buffer and copies them out, both cut to fit and kept
 * null-terminated. Numbers become digits first and then go through the text Append, so they follow
 * the same limit.
 */
#include "capi/message_text.h"

namespace velbrook::capi {

MessageText& MessageText::Append(const char* text) noexcept {
    if (text == nullptr) {
        return *this;
    }
    while (*text != '\0' && length_ + 1 < kCapacity) {
        text_[length_++] = *text++;
    }
    text_[length_] = '\0';
    return *this;
}

MessageText& MessageText::Append(size_t number) noexcept {
    // the digits come out lowest first
    char digits[24];
    size_t count = 0;
    // Runs at least once, so 0 gives "0"; the largest 64-bit number has 20 digits, within the 24.
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    char ordered[24];
    for (size_t at = 0; at < count; ++at) {
        ordered[at] = digits[count - 1 - at];
    }
    ordered[count] = '\0';
    return Append(ordered);
}

void CopyMessage(const char* text, char* buffer, size_t size) noexcept {
    if (buffer == nullptr || size == 0) {
        return;
    }
    size_t length = 0;
    if (text != nullptr) {
        while (text[length] != '\0' && length + 1 < size) {
            buffer[length] = text[length];
            ++length;
        }
    }
    buffer[length] = '\0';
}

}  // namespace velbrook::capi
