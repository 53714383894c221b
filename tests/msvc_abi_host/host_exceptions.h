// The exceptions the test host throws, as a host built with MSVC throws them.
//
// There is no MSVC C++ library here, so the host defines std::exception
// itself with MSVC's layout (table, text, ownership flag) and its own what();
// a module catches it by the decorated name of the type, and must call this
// what() through the object's table.
#ifndef VELBROOK_TESTS_MSVC_ABI_HOST_HOST_EXCEPTIONS_H
#define VELBROOK_TESTS_MSVC_ABI_HOST_HOST_EXCEPTIONS_H

namespace std {

class exception {
public:
    exception() noexcept = default;
    explicit exception(const char* text) noexcept : text_(text) {}
    exception(const exception&) noexcept = default;
    exception& operator=(const exception&) noexcept = default;
    virtual ~exception() noexcept {}
    virtual const char* what() const noexcept { return text_ != nullptr ? text_ : "Unknown exception"; }

private:
    const char* text_ = nullptr;
    bool owns_text_ = false;
};

}  // namespace std

namespace msvc_host {

// A class of the host's own, two levels below std::exception, whose text
// only its own what() knows.
class HostFailure : public std::exception {
public:
    const char* what() const noexcept override { return "the host's own failure"; }
};

struct HostRecord {
    int code;
    double value;
};

enum class Thrown { kHostFailure, kCharText, kConstCharText, kInt, kRecord };

// The text the module must report for each kind.
inline const char* ReportedText(Thrown kind) {
    switch (kind) {
        case Thrown::kHostFailure:
            return "the host's own failure";
        case Thrown::kCharText:
            return "a char text";
        case Thrown::kConstCharText:
            return "a const char text";
        default:
            return "Unhandled exception";
    }
}

inline const char* KindName(Thrown kind) {
    switch (kind) {
        case Thrown::kHostFailure:
            return "std::exception-derived";
        case Thrown::kCharText:
            return "char*";
        case Thrown::kConstCharText:
            return "const char*";
        case Thrown::kInt:
            return "int";
        default:
            return "struct";
    }
}

[[noreturn]] inline void Throw(Thrown kind) {
    static char char_text[] = "a char text";
    switch (kind) {
        case Thrown::kHostFailure:
            throw HostFailure();
        case Thrown::kCharText:
            throw static_cast<char*>(char_text);
        case Thrown::kConstCharText:
            throw "a const char text";
        case Thrown::kInt:
            throw 7;
        case Thrown::kRecord:
            throw HostRecord{3, 0.5};
    }
    throw 0;
}

}  // namespace msvc_host

#endif  // VELBROOK_TESTS_MSVC_ABI_HOST_HOST_EXCEPTIONS_H
