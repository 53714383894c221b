// The bench executable replaces the global allocation functions and the
// module binds to them, so the memory a Calculate call takes can be read off.
#ifndef VELBROOK_BENCH_COUNTING_ALLOCATOR_H
#define VELBROOK_BENCH_COUNTING_ALLOCATOR_H

#include <cstddef>

namespace bench_memory {

std::size_t CurrentBytes();
std::size_t PeakBytes();
// Starts a new peak at the current level.
void ResetPeak();

}  // namespace bench_memory

#endif  // VELBROOK_BENCH_COUNTING_ALLOCATOR_H
