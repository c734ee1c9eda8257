#pragma once
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace machine {

// A fixed number of values that all start as zero, taken from calloc: a block this large comes
// as pages the system zeroes when they are first touched, so a run pays only for the parts it
// uses, not for clearing and faulting in the whole of it before the machine starts.
template <typename T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ZeroedArray(std::size_t size) : values_(static_cast<T*>(std::calloc(size, sizeof(T)))), size_(size) {
        if (!values_) throw std::bad_alloc();
    }

    T& operator[](std::size_t i) { return values_[i]; }
    const T& operator[](std::size_t i) const { return values_[i]; }
    T* data() { return values_.get(); }
    const T* data() const { return values_.get(); }
    std::size_t size() const { return size_; }
    std::span<T> span() { return {values_.get(), size_}; }
    std::span<const T> span() const { return {values_.get(), size_}; }

private:
    struct Free {
        void operator()(T* values) const { std::free(values); }
    };
    std::unique_ptr<T[], Free> values_;
    std::size_t size_;
};

}  // namespace machine
