// Every kind of exception a host call may throw into Calculate, and the text
// the host must then receive through its error reporter: the standard family
// (its own what() text), the two 8-bit text pointers (the text), and
// anything else ("Unhandled exception").
#ifndef VELBROOK_TESTS_THROWERS_H
#define VELBROOK_TESTS_THROWERS_H

#include <exception>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/memory_mesh.h"

namespace testing_throwers {

struct Thrower {
    const char* kind;
    std::function<void()> raise;
    std::string reported;
};

inline void PrintTo(const Thrower& thrower, std::ostream* out) { *out << thrower.kind; }

// A host's own class of the standard family.
struct HostException : std::exception {
    const char* what() const noexcept override { return "the host's own exception"; }
};

// A host's own class outside it.
struct HostFault {};

inline char* MutableText() {
    static char text[] = "mutable text";
    return text;
}

inline const std::vector<Thrower>& Throwers() {
    static const std::vector<Thrower> throwers = {
        {"std::runtime_error", [] { throw std::runtime_error("host failed"); }, "host failed"},
        {"derived from std::exception", [] { throw HostException(); }, "the host's own exception"},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"MeshIndexError", [] { throw host::MeshIndexError("index"); }, "index"},
        {"char*", [] { throw MutableText(); }, "mutable text"},
        {"const char*", [] { throw "constant text"; }, "constant text"},
        {"null const char*", [] { throw static_cast<const char*>(nullptr); }, "Unhandled exception"},
        {"int", [] { throw 42; }, "Unhandled exception"},
        {"std::string", [] { throw std::string("not a std::exception"); }, "Unhandled exception"},
        {"class of its own", [] { throw HostFault{}; }, "Unhandled exception"},
    };
    return throwers;
}

}  // namespace testing_throwers

#endif  // VELBROOK_TESTS_THROWERS_H
