// The few algorithms of <algorithm> the module uses, with the same meaning.
#ifndef VELBROOK_RUNTIME_ALGORITHMS_H
#define VELBROOK_RUNTIME_ALGORITHMS_H

#include <stddef.h>

namespace velbrook {

template <typename T>
constexpr const T& Min(const T& a, const T& b) noexcept {
    return b < a ? b : a;
}

template <typename T>
constexpr const T& Max(const T& a, const T& b) noexcept {
    return a < b ? b : a;
}

// True when every element of [first, last) satisfies the test (std::all_of).
template <typename T, typename Test>
bool AllOf(const T* first, const T* last, Test&& test) {
    for (; first != last; ++first) {
        if (!test(*first)) {
            return false;
        }
    }
    return true;
}

namespace sort_detail {

template <typename T>
void Swap(T& a, T& b) noexcept {
    const T kept = a;
    a = b;
    b = kept;
}

template <typename T>
void SiftDown(T* heap, size_t root, size_t count) noexcept {
    while (true) {
        size_t largest = root;
        const size_t left = 2 * root + 1;
        const size_t right = left + 1;
        if (left < count && heap[largest] < heap[left]) {
            largest = left;
        }
        if (right < count && heap[largest] < heap[right]) {
            largest = right;
        }
        if (largest == root) {
            return;
        }
        Swap(heap[root], heap[largest]);
        root = largest;
    }
}

template <typename T>
void HeapSort(T* first, size_t count) noexcept {
    for (size_t root = count / 2; root > 0; --root) {
        SiftDown(first, root - 1, count);
    }
    for (size_t end = count - 1; end > 0; --end) {
        Swap(first[0], first[end]);
        SiftDown(first, 0, end);
    }
}

template <typename T>
void InsertionSort(T* first, const T* last) noexcept {
    for (T* next = first + 1; next < last; ++next) {
        const T value = *next;
        T* hole = next;
        for (; hole > first && value < hole[-1]; --hole) {
            *hole = hole[-1];
        }
        *hole = value;
    }
}

constexpr size_t kInsertionSortLimit = 16;

// Quicksort on the median of three, falling back to heap sort where the
// partitions turn out badly (depth_left runs out), and leaving ranges up to
// kInsertionSortLimit for one insertion sort at the end.
template <typename T>
void SortRanges(T* first, T* last, unsigned depth_left) noexcept {
    while (static_cast<size_t>(last - first) > kInsertionSortLimit) {
        if (depth_left == 0) {
            HeapSort(first, static_cast<size_t>(last - first));
            return;
        }
        --depth_left;
        T* middle = first + (last - first) / 2;
        // order first, middle, last - 1, so both ends bound the scans below
        if (*middle < *first) {
            Swap(*middle, *first);
        }
        if (last[-1] < *middle) {
            Swap(last[-1], *middle);
            if (*middle < *first) {
                Swap(*middle, *first);
            }
        }
        const T pivot = *middle;
        T* low = first + 1;
        T* high = last - 2;
        while (true) {
            while (*low < pivot) {
                ++low;
            }
            while (pivot < *high) {
                --high;
            }
            if (low >= high) {
                break;
            }
            Swap(*low, *high);
            ++low;
            --high;
        }
        // [first, high] holds nothing above the pivot, [high + 1, last)
        // nothing below it; recurse into the smaller part, loop on the larger
        T* split = high + 1;
        if (split - first < last - split) {
            SortRanges(first, split, depth_left);
            first = split;
        } else {
            SortRanges(split, last, depth_left);
            last = split;
        }
    }
}

}  // namespace sort_detail

// Sorts [first, last) ascending by operator< (std::sort).  Not stable, which
// for the plain numbers the module sorts makes no difference: the result is
// the one std::sort gives.  An introsort like std::sort, so no input takes
// more than n log n steps.
template <typename T>
void Sort(T* first, T* last) noexcept {
    const size_t count = static_cast<size_t>(last - first);
    if (count < 2) {
        return;
    }
    const unsigned depth_limit = 2 * static_cast<unsigned>(63 - __builtin_clzll(count));
    sort_detail::SortRanges(first, last, depth_limit);
    sort_detail::InsertionSort(first, last);
}

// Moves the first of each run of equal elements to the front, in order, and
// returns the end of them (std::unique).
template <typename T>
T* Unique(T* first, T* last) noexcept {
    if (first == last) {
        return last;
    }
    T* kept = first;
    for (T* next = first + 1; next != last; ++next) {
        if (!(*kept == *next)) {
            *++kept = *next;
        }
    }
    return kept + 1;
}

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_ALGORITHMS_H
