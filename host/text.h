// UTF-8 and UTF-16 conversions for the host's wide texts.
#ifndef VELBROOK_HOST_TEXT_H
#define VELBROOK_HOST_TEXT_H

#include <string>
#include <string_view>

namespace host {

// Ill-formed sequences become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

// The text up to its terminating null; an empty text for a null pointer.
std::u16string CopyWideText(const char16_t* text);

}  // namespace host

#endif  // VELBROOK_HOST_TEXT_H
