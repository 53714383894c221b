// The base class of the exceptions a host built with MSVC throws, declared
// with the layout of MSVC's own std::exception: its table, then the text and
// whether the object owns it; the virtual destructor in slot 0 and what() in
// slot 1.
//
// A handler matches a thrown object by the decorated name of its type, so a
// handler for this std::exception catches every exception the host derives
// from its std::exception (std::bad_alloc, std::runtime_error, its own
// classes), and what() called through the object's table runs the host's own
// implementation.  The module never makes or destroys one: neither operation
// is defined here.
#ifndef VELBROOK_RUNTIME_ABI_HOST_EXCEPTION_H
#define VELBROOK_RUNTIME_ABI_HOST_EXCEPTION_H

namespace std {

class exception {
public:
    exception(const exception&) = delete;
    exception& operator=(const exception&) = delete;
    virtual ~exception() noexcept;
    virtual const char* what() const noexcept;

private:
    const char* text_;
    bool owns_text_;
};

static_assert(sizeof(exception) == 24, "MSVC's std::exception is 24 bytes on x64");

}  // namespace std

namespace velbrook {

using HostException = std::exception;

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_ABI_HOST_EXCEPTION_H
