// The three calls of KERNEL32.dll the module's memory comes from, declared
// as Windows declares them (the module is built without Windows' headers).
#ifndef VELBROOK_RUNTIME_MSVC_ABI_WINDOWS_HEAP_H
#define VELBROOK_RUNTIME_MSVC_ABI_WINDOWS_HEAP_H

#include <stddef.h>

extern "C" {
__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, unsigned long flags, size_t bytes);
__declspec(dllimport) int __stdcall HeapFree(void* heap, unsigned long flags, void* block);
}

#endif  // VELBROOK_RUNTIME_MSVC_ABI_WINDOWS_HEAP_H
