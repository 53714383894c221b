#include "runtime/work_memory.h"

#include "runtime/allocation.h"

namespace velbrook {

WorkMemory::~WorkMemory() {
    if (block_ != nullptr) {
        ReleaseBlock(block_, size_);
    }
}

void WorkMemory::Reserve(size_t bytes) {
    if (block_ != nullptr || bytes == 0) {
        return;
    }
    const size_t size = Rounded(bytes);
    if (size < bytes) {
        ThrowAllocationFailure();
    }
    // one alignment more, so that the first range can start on a boundary
    // whatever the platform's blocks are aligned to
    if (size + kAlignment < size) {
        ThrowAllocationFailure();
    }
    char* block = static_cast<char*>(AllocateBlock(size + kAlignment));
    block_ = block;
    size_ = size + kAlignment;
    const size_t skip = (kAlignment - reinterpret_cast<size_t>(block) % kAlignment) % kAlignment;
    free_[0] = {skip, size};
    free_count_ = 1;
}

void* WorkMemory::Allocate(size_t bytes) {
    const size_t size = Rounded(bytes != 0 ? bytes : 1);
    if (size >= bytes) {
        // the first range that holds it, so that the low end of the block
        // fills first and the high end stays in one piece for large tables
        for (size_t at = 0; at < free_count_; ++at) {
            Range& range = free_[at];
            if (range.size >= size) {
                char* pointer = block_ + range.offset;
                range.offset += size;
                range.size -= size;
                if (range.size == 0) {
                    for (size_t next = at + 1; next < free_count_; ++next) {
                        free_[next - 1] = free_[next];
                    }
                    --free_count_;
                }
                return pointer;
            }
        }
    }
    return AllocateBlock(bytes);
}

void WorkMemory::Release(void* pointer, size_t bytes) noexcept {
    if (pointer == nullptr) {
        return;
    }
    if (!InBlock(pointer)) {
        ReleaseBlock(pointer, bytes);
        return;
    }
    Free(static_cast<size_t>(static_cast<char*>(pointer) - block_),
         Rounded(bytes != 0 ? bytes : 1));
}

bool WorkMemory::InBlock(const void* pointer) const noexcept {
    const char* byte = static_cast<const char*>(pointer);
    // compared as numbers: pointers into different objects have no order
    const size_t address = reinterpret_cast<size_t>(byte);
    const size_t start = reinterpret_cast<size_t>(block_);
    return block_ != nullptr && address >= start && address - start < size_;
}

// Puts the range back in order, joined with the free ranges it touches.  A
// range that finds no place in a full list stays unused until the block
// goes: it is lost for this call's later tables only.
void WorkMemory::Free(size_t offset, size_t size) noexcept {
    size_t at = 0;
    while (at < free_count_ && free_[at].offset < offset) {
        ++at;
    }
    const bool joins_before = at > 0 && free_[at - 1].offset + free_[at - 1].size == offset;
    const bool joins_after = at < free_count_ && offset + size == free_[at].offset;
    if (joins_before && joins_after) {
        free_[at - 1].size += size + free_[at].size;
        for (size_t next = at + 1; next < free_count_; ++next) {
            free_[next - 1] = free_[next];
        }
        --free_count_;
    } else if (joins_before) {
        free_[at - 1].size += size;
    } else if (joins_after) {
        free_[at].offset = offset;
        free_[at].size += size;
    } else if (free_count_ < kMostRanges) {
        for (size_t next = free_count_; next > at; --next) {
            free_[next] = free_[next - 1];
        }
        free_[at] = {offset, size};
        ++free_count_;
    }
}

}  // namespace velbrook
