// One block of memory for a whole calculation, carved into its tables.
//
// A calculation's tables come and go pass after pass; taken from the
// platform one by one, each large one lands on fresh pages, which the
// system must map and clear, and which it unmaps again when the table is
// freed, so that the next table pays the same once more.  A calculation
// instead reserves one block, sized by what it has learnt of the mesh, and
// its tables are carved from it: a table freed leaves a range that the next
// tables take, so each page is touched fresh once a call at most.
//
// A request that fits in no free range (the sizes were a guess, and a mesh
// may outgrow them) comes from the platform as before, so nothing ever
// fails for want of room in the block.  Before Reserve, and without a
// block, every request goes to the platform.  Lives for one calculation,
// within one thread; every Array carved from it must be gone before it.
#ifndef VELBROOK_RUNTIME_WORK_MEMORY_H
#define VELBROOK_RUNTIME_WORK_MEMORY_H

#include <stddef.h>

namespace velbrook {

class WorkMemory {
public:
    // Every range starts on a boundary of this many bytes, a cache line.
    static constexpr size_t kAlignment = 64;

    WorkMemory() noexcept = default;
    WorkMemory(const WorkMemory&) = delete;
    WorkMemory& operator=(const WorkMemory&) = delete;
    ~WorkMemory();

    // Takes one block of at least `bytes` from the platform, once: a second
    // call does nothing.  Throws the platform's allocation failure when
    // there is no such block.
    void Reserve(size_t bytes);
    bool Reserved() const noexcept { return block_ != nullptr; }
    size_t ReservedBytes() const noexcept { return size_; }

    // Room for `bytes` bytes, from the block where a free range holds it.
    void* Allocate(size_t bytes);
    // Gives back what Allocate gave, with the size it was asked for.
    void Release(void* pointer, size_t bytes) noexcept;

    // A size rounded up to the alignment, as the block holds it.
    static size_t Rounded(size_t bytes) noexcept {
        return (bytes + kAlignment - 1) / kAlignment * kAlignment;
    }

private:
    struct Range {
        size_t offset;
        size_t size;
    };
    // far more than a calculation's tables, free at once, ever leave
    static constexpr size_t kMostRanges = 32;

    bool InBlock(const void* pointer) const noexcept;
    void Free(size_t offset, size_t size) noexcept;

    char* block_ = nullptr;
    size_t size_ = 0;
    // the free ranges, by offset, none touching another
    Range free_[kMostRanges] = {};
    size_t free_count_ = 0;
};

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_WORK_MEMORY_H
