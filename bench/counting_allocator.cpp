/*
 * Every form of new and delete here ends in Allocate or Release, which keep a running total of the
 * bytes in use. The size stored ahead of each block lets a release take off exactly what its
 * allocation added. The peak rises with the total and stays up until it is reset.
 */
#include "bench/counting_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front, keeping the default alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t g_current = 0;
std::size_t g_peak = 0;

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    // Counts the requested bytes only: with a 16-byte header, new of 100 adds 100 while malloc
    // gets 116.
    g_current += size;
    if (g_current > g_peak) {
        g_peak = g_current;
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) noexcept {
    // Deleting null is legal, and no header precedes it.
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    g_current -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

namespace bench_memory {

std::size_t CurrentBytes() { return g_current; }
std::size_t PeakBytes() { return g_peak; }
// With 1000 bytes in use, a reset followed by allocating and freeing 300 leaves the peak at 1300.
void ResetPeak() { g_peak = g_current; }

}  // namespace bench_memory

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would terminate the program, so failure becomes
    // null.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
