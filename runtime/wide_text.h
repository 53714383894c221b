// Null-terminated 16-bit texts, as the host's interfaces exchange them.
#ifndef VELBROOK_RUNTIME_WIDE_TEXT_H
#define VELBROOK_RUNTIME_WIDE_TEXT_H

#include <stddef.h>

#include "runtime/array.h"

namespace velbrook {

// The number of characters before the terminating null; 0 for a null text.
size_t WideLength(const char16_t* text) noexcept;

// first followed by second, null-terminated, in one block of exactly the
// length needed.  A null text counts as empty.
Array<char16_t> JoinWide(const char16_t* first, const char16_t* second);

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_WIDE_TEXT_H
