// Where the module's memory comes from.  One definition per kind of build:
// runtime/hosted/allocation.cpp (operator new and delete of the C++ runtime
// the module is linked with) and runtime/msvc_abi/allocation.cpp (the
// process heap of Windows, for the build that has no C++ runtime).
#ifndef VELBROOK_RUNTIME_ALLOCATION_H
#define VELBROOK_RUNTIME_ALLOCATION_H

#include <stddef.h>

namespace velbrook {

// A block of at least `bytes` bytes, aligned for any of the module's records;
// throws the platform's allocation failure when there is none.
void* AllocateBlock(size_t bytes);

// Gives back a block from AllocateBlock, with the size it was asked for.
void ReleaseBlock(void* block, size_t bytes) noexcept;

// Throws what the platform throws when memory runs out: std::bad_alloc where
// there is a C++ runtime ("std::bad_alloc"), the module's own failure with
// MSVC's text for it ("bad allocation") where there is none.
[[noreturn]] void ThrowAllocationFailure();

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_ALLOCATION_H
