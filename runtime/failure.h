// The one kind of failure the module throws itself: a short 8-bit text held
// in place, built without std::string, so that throwing it needs no heap and
// no C++ runtime beyond the exception machinery.  A text that does not fit
// is cut at kCapacity - 1 characters.
#ifndef VELBROOK_RUNTIME_FAILURE_H
#define VELBROOK_RUNTIME_FAILURE_H

#include <stddef.h>
#include <stdint.h>

namespace velbrook {

class Failure {
public:
    static constexpr size_t kCapacity = 160;

    explicit Failure(const char* text) noexcept { Append(text); }

    Failure& Append(const char* text) noexcept;
    // The number in decimal, as std::to_string writes it.
    Failure& Append(uint64_t number) noexcept;

    // Null-terminated, valid as long as the failure.
    const char* what() const noexcept { return text_; }

private:
    char text_[kCapacity] = {};
    size_t length_ = 0;
};

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_FAILURE_H
