// Memory from the C++ runtime the module is linked with, as std::vector's
// allocator takes it: a host or a test that replaces operator new sees every
// block, and a failure is the runtime's std::bad_alloc.
#include "runtime/allocation.h"

#include <new>

namespace velbrook {

void* AllocateBlock(size_t bytes) { return ::operator new(bytes); }

// Unsized, as clang 14 (the fuzz and analysis builds) has no sized delete by
// default; the runtime frees the same either way.
void ReleaseBlock(void* block, size_t /*bytes*/) noexcept { ::operator delete(block); }

void ThrowAllocationFailure() { throw std::bad_alloc(); }

}  // namespace velbrook
