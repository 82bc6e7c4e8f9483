// Stand-in for the compiler runtime's internal header that two of the
// standard library's static sources (print.cpp, locale0.cpp) include: the
// owning pointer to CRT heap memory they use. release() frees, detach() gives
// the memory up, as in the runtime the sources were written against.
#pragma once
#include <stdlib.h>

template <typename _Ty>
class __crt_unique_heap_ptr {
public:
    explicit __crt_unique_heap_ptr(_Ty* const _Ptr = nullptr) noexcept : _Ptr_(_Ptr) {}
    __crt_unique_heap_ptr(__crt_unique_heap_ptr&& _Other) noexcept : _Ptr_(_Other.detach()) {}
    __crt_unique_heap_ptr& operator=(__crt_unique_heap_ptr&& _Other) noexcept {
        if (this != &_Other) {
            release();
            _Ptr_ = _Other.detach();
        }
        return *this;
    }
    __crt_unique_heap_ptr(const __crt_unique_heap_ptr&) = delete;
    __crt_unique_heap_ptr& operator=(const __crt_unique_heap_ptr&) = delete;
    ~__crt_unique_heap_ptr() { release(); }

    _Ty* get() const noexcept { return _Ptr_; }
    _Ty* detach() noexcept {
        _Ty* const _Old = _Ptr_;
        _Ptr_ = nullptr;
        return _Old;
    }
    void release() noexcept {
        free(_Ptr_);
        _Ptr_ = nullptr;
    }
    explicit operator bool() const noexcept { return _Ptr_ != nullptr; }

private:
    _Ty* _Ptr_;
};

// calloc, not malloc: the count times the size is checked for overflow.
#define _malloc_crt_t(_Type, _Count) static_cast<_Type*>(calloc((_Count), sizeof(_Type)))
