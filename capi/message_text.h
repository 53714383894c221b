// One line of text about a refused call, built without the C++ library so
// that the freestanding Windows build has it too, and handed to the caller's
// buffer cut to fit.
#ifndef VELBROOK_CAPI_MESSAGE_TEXT_H
#define VELBROOK_CAPI_MESSAGE_TEXT_H

#include <stddef.h>

namespace velbrook::capi {

class MessageText {
public:
    static constexpr size_t kCapacity = 200;

    MessageText() noexcept = default;
    explicit MessageText(const char* text) noexcept { Append(text); }

    // A text that does not fit is cut at kCapacity - 1 characters.
    MessageText& Append(const char* text) noexcept;
    // The number in decimal.
    MessageText& Append(size_t number) noexcept;

    const char* text() const noexcept { return text_; }
    bool empty() const noexcept { return length_ == 0; }

private:
    char text_[kCapacity] = {};
    size_t length_ = 0;
};

// Copies text into the caller's buffer of `size` bytes, cut to size - 1
// characters and null-terminated; writes nothing when buffer is null or size 0.
void CopyMessage(const char* text, char* buffer, size_t size) noexcept;

}  // namespace velbrook::capi

#endif  // VELBROOK_CAPI_MESSAGE_TEXT_H
