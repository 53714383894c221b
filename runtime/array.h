// A growable array of the module's own, so that the module needs no compiled
// part of a C++ standard library on any platform.
//
// Its members keep std::vector's names and meaning for the subset the module
// uses, so code reads as it would with std::vector:
//   Array<T> a;  Array<T> a(count);  Array<T> a(count, value);
//   size  capacity  empty  data  operator[]  begin  end  back
//   reserve  resize  assign(count, value)  push_back  clear  shrink_to_fit
//   insert(position, first, last)  erase(first, last)
// A value or a range given to a member may be the array's own: assign and
// push_back copy the value before the old block goes, and insert copies a
// range of this array's own before it moves the elements (where
// std::vector asks for a range from elsewhere).
// Growth follows libstdc++ exactly (push_back doubles, reserve and assign
// take what they are asked for, resize and insert grow to the larger of
// twice the size and what is needed), so the module's memory figures are the
// same as with std::vector.
//
// Elements must be trivially copyable: they are moved with memcpy and never
// destroyed one by one.  Built with VELBROOK_CHECKED_ARRAYS (the sanitizer
// build, as _GLIBCXX_ASSERTIONS checks std::vector there), an index past the
// size stops the program.  A failed allocation throws the platform's allocation
// failure (runtime/allocation.h); the array is then left as it was.
// Iterators are plain pointers.
#ifndef VELBROOK_RUNTIME_ARRAY_H
#define VELBROOK_RUNTIME_ARRAY_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/allocation.h"

namespace velbrook {

template <typename T>
class Array {
    static_assert(__is_trivially_copyable(T), "Array moves its elements as bytes");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    Array() noexcept = default;
    explicit Array(size_t count) { resize(count); }
    Array(size_t count, const T& value) { assign(count, value); }
    Array(const Array& other) { CopyFrom(other); }
    Array(Array&& other) noexcept
        : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    Array& operator=(const Array& other) {
        if (this != &other) {
            Array copy(other);
            Swap(copy);
        }
        return *this;
    }
    Array& operator=(Array&& other) noexcept {
        Array taken(static_cast<Array&&>(other));
        Swap(taken);
        return *this;
    }
    ~Array() { ReleaseElements(data_, capacity_); }

    size_t size() const noexcept { return size_; }
    size_t capacity() const noexcept { return capacity_; }
    bool empty() const noexcept { return size_ == 0; }
    T* data() noexcept { return data_; }
    const T* data() const noexcept { return data_; }
    T& operator[](size_t index) noexcept {
        CheckIndex(index);
        return data_[index];
    }
    const T& operator[](size_t index) const noexcept {
        CheckIndex(index);
        return data_[index];
    }
    T* begin() noexcept { return data_; }
    T* end() noexcept { return data_ + size_; }
    const T* begin() const noexcept { return data_; }
    const T* end() const noexcept { return data_ + size_; }
    T& back() noexcept { return (*this)[size_ - 1]; }
    const T& back() const noexcept { return (*this)[size_ - 1]; }

    void reserve(size_t count) {
        if (count > capacity_) {
            Reallocate(count);
        }
    }

    // New elements are value-initialised (zero for the module's records).
    void resize(size_t count) {
        if (count > capacity_) {
            Reallocate(GrownCapacity(count - size_));
        }
        for (size_t at = size_; at < count; ++at) {
            data_[at] = T{};
        }
        size_ = count;
    }

    // Like std::vector, a larger count takes a fresh block of exactly count.
    void assign(size_t count, const T& value) {
        // the value may live in this array: copy it before the old block goes
        const T kept = value;
        if (count > capacity_) {
            Array fresh;
            fresh.Reallocate(count);
            Swap(fresh);
        }
        for (size_t at = 0; at < count; ++at) {
            data_[at] = kept;
        }
        size_ = count;
    }

    void push_back(const T& value) {
        if (size_ == capacity_) {
            // the value may live in this array: copy it before the move
            const T kept = value;
            Reallocate(GrownCapacity(1));
            data_[size_++] = kept;
            return;
        }
        data_[size_++] = value;
    }

    void clear() noexcept { size_ = 0; }

    void shrink_to_fit() {
        if (size_ == capacity_) {
            return;
        }
        if (size_ == 0) {
            ReleaseElements(data_, capacity_);
            data_ = nullptr;
            capacity_ = 0;
            return;
        }
        Reallocate(size_);
    }

    // Inserts [first, last) before position.
    T* insert(const T* position, const T* first, const T* last) {
        const size_t offset = static_cast<size_t>(position - data_);
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0) {
            return data_ + offset;
        }
        if (Holds(first)) {
            // growing would free the range, moving the tail would shift it
            Array range;
            range.insert(range.end(), first, last);
            return insert(data_ + offset, range.begin(), range.end());
        }
        if (size_ + count > capacity_) {
            Reallocate(GrownCapacity(count));
        }
        MoveBytes(data_ + offset + count, data_ + offset, size_ - offset);
        CopyBytes(data_ + offset, first, count);
        size_ += count;
        return data_ + offset;
    }

    T* erase(const T* first, const T* last) noexcept {
        const size_t offset = static_cast<size_t>(first - data_);
        const size_t count = static_cast<size_t>(last - first);
        MoveBytes(data_ + offset, data_ + offset + count, size_ - offset - count);
        size_ -= count;
        return data_ + offset;
    }

private:
    void CheckIndex([[maybe_unused]] size_t index) const noexcept {
#if defined(VELBROOK_CHECKED_ARRAYS)
        if (index >= size_) {
            __builtin_trap();
        }
#endif
    }

    // Whether `element` points into this array's elements; compared as
    // addresses, since a pointer from elsewhere has no order against them.
    bool Holds(const T* element) const noexcept {
        const auto at = reinterpret_cast<uintptr_t>(element);
        const auto first = reinterpret_cast<uintptr_t>(data_);
        return data_ != nullptr && at >= first && at < first + size_ * sizeof(T);
    }

    static void CopyBytes(T* to, const T* from, size_t count) noexcept {
        if (count != 0) {
            __builtin_memcpy(static_cast<void*>(to), from, count * sizeof(T));
        }
    }
    static void MoveBytes(T* to, const T* from, size_t count) noexcept {
        if (count != 0) {
            __builtin_memmove(static_cast<void*>(to), from, count * sizeof(T));
        }
    }
    static void ReleaseElements(T* elements, size_t capacity) noexcept {
        if (elements != nullptr) {
            ReleaseBlock(elements, capacity * sizeof(T));
        }
    }

    // libstdc++'s rule: the size plus the larger of the size and what is added.
    size_t GrownCapacity(size_t added) const {
        const size_t limit = SIZE_MAX / sizeof(T);
        if (added > limit - size_) {
            ThrowAllocationFailure();
        }
        const size_t grown = size_ + (size_ > added ? size_ : added);
        return grown < size_ || grown > limit ? limit : grown;
    }

    void Reallocate(size_t capacity) {
        if (capacity > SIZE_MAX / sizeof(T)) {
            ThrowAllocationFailure();
        }
        T* fresh = static_cast<T*>(AllocateBlock(capacity * sizeof(T)));
        CopyBytes(fresh, data_, size_);
        ReleaseElements(data_, capacity_);
        data_ = fresh;
        capacity_ = capacity;
    }

    void CopyFrom(const Array& other) {
        if (other.size_ != 0) {
            Reallocate(other.size_);
            CopyBytes(data_, other.data_, other.size_);
            size_ = other.size_;
        }
    }

    void Swap(Array& other) noexcept {
        T* kept_data = data_;
        const size_t kept_size = size_;
        const size_t kept_capacity = capacity_;
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.data_ = kept_data;
        other.size_ = kept_size;
        other.capacity_ = kept_capacity;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace velbrook

#endif  // VELBROOK_RUNTIME_ARRAY_H
