/*
 * Works out a default cap from physical memory, words byte counts for people, recognises
 * allocation failures that arrive as an exception or as bare text, and puts the cap on the running
 * process. Page counts from the system become bytes through one shared page size. Limits and sizes
 * are unsigned 64-bit byte counts, and 0 stands for "not known" or "no bound".
 */
#include "tools/tangent_host/import/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <new>
#include <system_error>
#include <fstream>

namespace tangent_host {

namespace {

std::uint64_t PageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}

// The address space the process has mapped now, from the first field of
// /proc/self/statm (in pages); 0 where it cannot be read.
std::uint64_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages)) {
        return 0;
    }
    return pages * PageSize();
}

}  // namespace

std::uint64_t DefaultMemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    if (pages <= 0) {
        return 0;
    }
    // Widened before the multiplication so that it runs in 64 bits: 4194304 pages of 4096 bytes
    // are 16 GiB, which gives 8 GiB.
    return static_cast<std::uint64_t>(pages) * PageSize() / 2;
}

std::string SizeText(std::uint64_t bytes) {
    const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    unsigned unit = 0;
    double value = static_cast<double>(bytes);
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    // A whole value drops its decimal: 536870912 gives "512 MiB", 1536 gives "1.5 KiB".
    if (unit == 0 || value == static_cast<double>(static_cast<std::uint64_t>(value))) {
        std::snprintf(text, sizeof text, "%.0f %s", value, units[unit]);
    } else {
        std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    }
    return text;
}

void ThrowIfAllocationFailure(const std::exception_ptr& raised, const std::string& error_text) {
    if (raised) {
        try {
            std::rethrow_exception(raised);
        } catch (const std::bad_alloc&) {
            // std::bad_array_new_length derives from std::bad_alloc and leaves here too; other
            // types are swallowed, and the text is still compared below.
            throw;
        } catch (...) {
        }
    }
    // the text is the exception's own what(), where only that was kept
    if (error_text == std::bad_alloc().what() || error_text == std::bad_array_new_length().what()) {
        throw std::bad_alloc();
    }
}

void LimitAddressSpace(std::uint64_t bytes) {
    if (bytes == 0) {
        return;
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot read the memory limit");
    }
    const std::uint64_t mapped = MappedBytes();
    // An unsigned sum smaller than one of its terms has wrapped round, so it becomes no limit.
    std::uint64_t bound = mapped + bytes < mapped ? RLIM_INFINITY : mapped + bytes;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < bound) {
        bound = limit.rlim_cur;
    }
    limit.rlim_cur = static_cast<rlim_t>(bound);
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot set the memory limit");
    }
}

}  // namespace tangent_host
