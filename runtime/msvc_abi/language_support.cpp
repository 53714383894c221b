// What a C++ program in MSVC's binary interface expects from a runtime,
// for a module built without one.  The rest comes from the system's DLLs
// through import libraries: _CxxThrowException and __CxxFrameHandler3
// (throwing and catching, the routines an MSVC-built host uses as well) and
// memcpy, memmove and memset from msvcrt.dll; the heap from KERNEL32.dll.
#include <stddef.h>

#include "runtime/allocation.h"

// operator new and delete take memory from the module's heap; a failure is
// thrown as the module's allocation failure.
void* operator new(size_t bytes) { return velbrook::AllocateBlock(bytes); }
void* operator new[](size_t bytes) { return velbrook::AllocateBlock(bytes); }
void operator delete(void* block) noexcept { velbrook::ReleaseBlock(block, 0); }
void operator delete[](void* block) noexcept { velbrook::ReleaseBlock(block, 0); }
void operator delete(void* block, size_t bytes) noexcept { velbrook::ReleaseBlock(block, bytes); }
void operator delete[](void* block, size_t bytes) noexcept {
    velbrook::ReleaseBlock(block, bytes);
}

extern "C" {

// The compiler refers to this symbol from every object that uses floating
// point; the C runtime that would define it is not linked.
int _fltused = 0;

// Every type descriptor (of the types the module throws and catches, and of
// its classes with a table) points at type_info's table, which no system DLL
// exports.  A handler matches types by their decorated names and never reads
// the table, so an empty stand-in serves.
extern const void* const kTypeInfoTableStandIn[1] __asm__("??_7type_info@@6B@");
const void* const kTypeInfoTableStandIn[1] = {nullptr};

}  // extern "C"

// __chkstk: called with the size of a stack frame larger than a page in rax,
// before the frame is made, to touch each page of it from the top down so
// that Windows commits the stack one guard page at a time.  Keeps every
// register but r10 and r11, as the calling code expects.  (No frame of the
// module is that large today, the largest being the face pass's, some
// 2.2 KiB with its batch of triangles; the probe is here so that a frame
// that grows past a page links and touches its pages as Windows needs.)
__asm__(
    ".text\n"
    ".globl __chkstk\n"
    ".def __chkstk; .scl 2; .type 32; .endef\n"
    ".p2align 4\n"
    "__chkstk:\n"
    "    movq %rcx, %r10\n"        // r10, r11 may be changed
    "    movq %rax, %r11\n"
    "    leaq 8(%rsp), %rcx\n"     // the caller's stack pointer
    "1:\n"
    "    cmpq $0x1000, %r11\n"
    "    jb 2f\n"
    "    subq $0x1000, %rcx\n"
    "    testq %rcx, (%rcx)\n"     // touch the page
    "    subq $0x1000, %r11\n"
    "    jmp 1b\n"
    "2:\n"
    "    subq %r11, %rcx\n"
    "    testq %rcx, (%rcx)\n"     // and the last, partial one
    "    movq %r10, %rcx\n"
    "    ret\n");

// The compiler calls __std_terminate where an exception would leave a
// function that must not throw (a destructor, a noexcept function); the
// system's C runtime has it as terminate().
void __cdecl terminate();
extern "C" void __std_terminate() { terminate(); }
