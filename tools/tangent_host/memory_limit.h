// The bound on the memory an import may take (--max-memory), so that a broken
// file whose counts make Assimp ask for more than the machine has is refused
// instead of exhausting it.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_MEMORY_LIMIT_H
#define VELBROOK_TOOLS_TANGENT_HOST_MEMORY_LIMIT_H

#include <cstdint>
#include <exception>
#include <string>

namespace tangent_host {

// Half the machine's physical memory; 0 where it cannot be told.
std::uint64_t DefaultMemoryLimit();

// "512 MiB", "11.7 GiB": bytes for people, rounded to one decimal.
std::string SizeText(std::uint64_t bytes);

// Throws std::bad_alloc where Assimp failed for want of memory.  Assimp
// catches what its readers and steps raise and keeps either the exception or
// only its text (raised, error_text); running out of memory must still be
// told apart from a broken file.
void ThrowIfAllocationFailure(const std::exception_ptr& raised, const std::string& error_text);

// While it lives, the process may map at most `bytes` more address space
// than it had when it was made (0: no bound); allocations beyond that fail
// with std::bad_alloc.  The limit before is restored when it ends.
//
// The bound is the address-space limit of the process (RLIMIT_AS), lowered
// for the import alone: it holds for every allocation, whichever reader of
// Assimp's makes it, and turns an oversized request into std::bad_alloc at
// once, before any of it is touched, where a watch on the resident size
// would act only after the pages are in use.  A child process would bound the
// import as well, but would have to hand every mesh back through a pipe.
// Counting address space over-counts a little (reserved but unused
// mappings), so it errs on the side of refusing.
class ScopedMemoryLimit {
public:
    explicit ScopedMemoryLimit(std::uint64_t bytes);
    ~ScopedMemoryLimit();
    ScopedMemoryLimit(const ScopedMemoryLimit&) = delete;
    ScopedMemoryLimit& operator=(const ScopedMemoryLimit&) = delete;

private:
    bool lowered_ = false;
    std::uint64_t previous_soft_limit_ = 0;
};

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_MEMORY_LIMIT_H
