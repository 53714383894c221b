// A hint to the processor to fetch memory that will be read soon.
#ifndef VELBROOK_TANGENTS_PREFETCH_H
#define VELBROOK_TANGENTS_PREFETCH_H

namespace velbrook {

inline void PrefetchForReading(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address, 0, 3);
#else
    (void)address;
#endif
}

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_PREFETCH_H
