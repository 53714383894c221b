// Memory from the process heap of Windows, the heap every DLL of the process
// can use without a C runtime of its own.  Its blocks are 16-byte aligned on
// x64, enough for every record of the module.  A calculation takes one large
// block here for all its tables (runtime/work_memory.h), as the hosted build
// takes it from operator new; a block the heap cannot give is the failure
// the calculation reports.
#include "runtime/allocation.h"

#include "runtime/failure.h"
#include "windows_heap.h"

namespace velbrook {

void* AllocateBlock(size_t bytes) {
    // a request for nothing still gets a block of its own, as from operator new
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes != 0 ? bytes : 1);
    if (block == nullptr) {
        ThrowAllocationFailure();
    }
    return block;
}

void ReleaseBlock(void* block, size_t /*bytes*/) noexcept {
    if (block != nullptr) {
        HeapFree(GetProcessHeap(), 0, block);
    }
}

void ThrowAllocationFailure() {
    // what MSVC's std::bad_alloc says, so a failure reads the same as in a
    // module built with MSVC
    throw Failure("bad allocation");
}

}  // namespace velbrook
