// The bound on the memory an import may take (--max-memory), so that a broken
// file whose counts make Assimp ask for more than the machine has is refused
// instead of exhausting it.
#ifndef VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MEMORY_LIMIT_H
#define VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MEMORY_LIMIT_H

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

// From now on the process may map at most `bytes` more address space than
// it has mapped now (0: no bound; a lower limit set from outside still
// holds); allocations beyond that fail with std::bad_alloc at once, before
// any of the memory is touched.  For the import's own process, which ends
// after the import.
void LimitAddressSpace(std::uint64_t bytes);

}  // namespace tangent_host

#endif  // VELBROOK_TOOLS_TANGENT_HOST_IMPORT_MEMORY_LIMIT_H
