/*
 * Sorts unsigned numbers by counting passes that alternate between the list and a scratch list, or
 * by insertion when the list is short, and drops repeats from a sorted list. Passes run from the
 * lowest byte up and keep the order of equal digits, so the work of earlier passes survives. The
 * result ends in the caller's list.
 */
#include "tangents/ascending_sort.h"

#include <stddef.h>

#include "runtime/array.h"

namespace velbrook {

namespace {

constexpr size_t kInsertionLimit = 32;

template <typename Value>
void InsertionSort(Array<Value>& values) {
    for (size_t at = 1; at < values.size(); ++at) {
        const Value value = values[at];
        size_t to = at;
        while (to > 0 && values[to - 1] > value) {
            values[to] = values[to - 1];
            --to;
        }
        values[to] = value;
    }
}

// One stable counting pass by the digit at `shift`, from `from` into `to`.
template <typename Value>
void SortByDigit(const Array<Value>& from, Array<Value>& to, unsigned shift) {
    // Counts sit one slot up, so the running sum leaves in starts[d] the number of values with a
    // smaller digit: digits 2, 0, 2 give starts 0, 1, 1, 3.
    size_t starts[257] = {};
    for (const Value value : from) {
        ++starts[((value >> shift) & 0xFFu) + 1];
    }
    for (size_t digit = 0; digit < 256; ++digit) {
        starts[digit + 1] += starts[digit];
    }
    for (const Value value : from) {
        to[starts[(value >> shift) & 0xFFu]++] = value;
    }
}

template <typename Value>
void SortAscendingByDigits(Array<Value>& values, Array<Value>& scratch) {
    if (values.size() <= kInsertionLimit) {
        InsertionSort(values);
        return;
    }
    Value all_or = 0;
    Value all_and = static_cast<Value>(~Value{0});
    for (const Value value : values) {
        all_or |= value;
        all_and &= value;
    }
    // A bit is set where values disagree: 0x0105 and 0x0205 give 0x0305 ^ 0x0005 = 0x0300, so only
    // the second byte gets a pass.
    const Value varying = all_or ^ all_and;
    scratch.resize(values.size());
    bool in_scratch = false;
    for (unsigned shift = 0; shift < sizeof(Value) * 8; shift += 8) {
        if (((varying >> shift) & 0xFFu) == 0) {
            continue;
        }
        if (in_scratch) {
            SortByDigit(scratch, values, shift);
        } else {
            SortByDigit(values, scratch, shift);
        }
        in_scratch = !in_scratch;
    }
    // An odd number of passes leaves the result in scratch.
    if (in_scratch) {
        for (size_t at = 0; at < values.size(); ++at) {
            values[at] = scratch[at];
        }
    }
}

}  // namespace

void SortAscending(Array<uint32_t>& values, Array<uint32_t>& scratch) {
    SortAscendingByDigits(values, scratch);
}

void SortAscending(Array<uint64_t>& values, Array<uint64_t>& scratch) {
    SortAscendingByDigits(values, scratch);
}

void RemoveRepeats(Array<uint32_t>& sorted) {
    if (sorted.empty()) {
        return;
    }
    size_t kept = 1;
    // kept never passes at, so no unread value is overwritten: 3, 3, 5 becomes 3, 5.
    for (size_t at = 1; at < sorted.size(); ++at) {
        if (sorted[at] != sorted[kept - 1]) {
            sorted[kept++] = sorted[at];
        }
    }
    sorted.resize(kept);
}

}  // namespace velbrook
