// The base class of the exceptions a host built with the same C++ runtime as
// the module throws: the real std::exception.
#ifndef VELBROOK_RUNTIME_ABI_HOST_EXCEPTION_H
#define VELBROOK_RUNTIME_ABI_HOST_EXCEPTION_H

#include <exception>

namespace velbrook {

using HostException = std::exception;

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_ABI_HOST_EXCEPTION_H
