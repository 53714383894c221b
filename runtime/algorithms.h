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
        const T kept = heap[root];
        heap[root] = heap[largest];
        heap[largest] = kept;
        root = largest;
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

}  // namespace sort_detail

// Sorts [first, last) ascending by operator<.  Not stable, which for the
// plain numbers the module sorts makes no difference: the result is the one
// std::sort gives.  Heap sort, so no input takes more than n log n steps;
// short ranges take insertion sort.
template <typename T>
void Sort(T* first, T* last) noexcept {
    const size_t count = static_cast<size_t>(last - first);
    if (count <= 16) {
        sort_detail::InsertionSort(first, last);
        return;
    }
    for (size_t root = count / 2; root > 0; --root) {
        sort_detail::SiftDown(first, root - 1, count);
    }
    for (size_t end = count - 1; end > 0; --end) {
        const T largest = first[0];
        first[0] = first[end];
        first[end] = largest;
        sort_detail::SiftDown(first, 0, end);
    }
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
