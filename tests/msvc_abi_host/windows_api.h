// The calls of KERNEL32.dll the test host makes, declared as Windows declares
// them: the host is built freestanding, without Windows' headers.
#ifndef VELBROOK_TESTS_MSVC_ABI_HOST_WINDOWS_API_H
#define VELBROOK_TESTS_MSVC_ABI_HOST_WINDOWS_API_H

#include <stddef.h>
#include <stdint.h>

namespace windows {

// Declares what a host needs to load a module and find its entry points, read the environment,
// write to standard output and walk the process heap block by block. Handles are plain void
// pointers. The functions stand outside the namespace with C linkage, because the import library
// knows them by unmangled names.
constexpr uint16_t kHeapEntryBusy = 0x0004;  // PROCESS_HEAP_ENTRY_BUSY
// The cast wraps -11 to 4294967285, the unsigned form GetStdHandle takes.
constexpr uint32_t kStdOutput = static_cast<uint32_t>(-11);  // STD_OUTPUT_HANDLE

// PROCESS_HEAP_ENTRY, 40 bytes on x64
struct HeapEntry {
    void* data;
    uint32_t size;
    uint8_t overhead;
    uint8_t region_index;
    uint16_t flags;
    uint8_t details[24];
};
// 8 + 4 + 1 + 1 + 2 + 24 = 40. HeapWalk fills the whole entry, so a shorter struct would let it
// write past the end.
static_assert(sizeof(HeapEntry) == 40, "PROCESS_HEAP_ENTRY is 40 bytes on x64");

}  // namespace windows

extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryW(const char16_t* path);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) uint32_t __stdcall GetEnvironmentVariableW(const char16_t* name,
                                                                 char16_t* value, uint32_t size);
__declspec(dllimport) uint32_t __stdcall GetModuleFileNameW(void* module, char16_t* path,
                                                            uint32_t size);
__declspec(dllimport) void* __stdcall GetStdHandle(uint32_t which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, uint32_t size,
                                              uint32_t* written, void* overlapped);
[[noreturn]] __declspec(dllimport) void __stdcall ExitProcess(uint32_t code);
__declspec(dllimport) void* __stdcall GetProcessHeap();
__declspec(dllimport) int __stdcall HeapLock(void* heap);
__declspec(dllimport) int __stdcall HeapUnlock(void* heap);
// Start with a null data pointer and pass the same entry back each time, holding HeapLock
// throughout. Zero means the end as well as failure.
__declspec(dllimport) int __stdcall HeapWalk(void* heap, windows::HeapEntry* entry);
}

#endif  // VELBROOK_TESTS_MSVC_ABI_HOST_WINDOWS_API_H
