// Sorting lists of corner or combination numbers, by hand: the module uses
// no library algorithms.
#ifndef VELBROOK_TANGENTS_ASCENDING_SORT_H
#define VELBROOK_TANGENTS_ASCENDING_SORT_H

#include <stdint.h>

#include "runtime/array.h"

namespace velbrook {

// Sorts `values` ascending; `scratch` is room the sort may use.  A least
// significant digit radix sort, eight bits at a time, skipping digits in
// which every value agrees; short lists are sorted by insertion.
void SortAscending(Array<uint32_t>& values, Array<uint32_t>& scratch);
void SortAscending(Array<uint64_t>& values, Array<uint64_t>& scratch);

// Drops the repeats of a sorted list.
void RemoveRepeats(Array<uint32_t>& sorted);

}  // namespace velbrook

#endif  // VELBROOK_TANGENTS_ASCENDING_SORT_H
