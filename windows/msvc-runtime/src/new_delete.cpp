// The replaceable operators new and delete, as Visual Studio's static runtime
// puts them into each module: malloc and free of the one UCRT heap (so memory
// may change hands between modules), the new handler on failure, and
// std::bad_alloc when there is none.
#include <malloc.h>
#include <new.h>
#include <stdlib.h>

#include <exception>
#include <new>

const std::nothrow_t std::nothrow{};

namespace {

[[noreturn]] void throwBadAlloc(std::size_t size) {
    if (size == SIZE_MAX) throw std::bad_array_new_length();
    throw std::bad_alloc();
}

void* allocate(std::size_t size) {
    for (;;) {
        if (void* block = malloc(size == 0 ? 1 : size)) return block;
        if (_callnewh(size) == 0) throwBadAlloc(size);
    }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    for (;;) {
        if (void* block = _aligned_malloc(size == 0 ? 1 : size, static_cast<std::size_t>(alignment))) return block;
        if (_callnewh(size) == 0) throwBadAlloc(size);
    }
}

}  // namespace

void* __cdecl operator new(std::size_t size) { return allocate(size); }
void* __cdecl operator new[](std::size_t size) { return allocate(size); }
void* __cdecl operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* __cdecl operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void __cdecl operator delete(void* block) noexcept { free(block); }
void __cdecl operator delete[](void* block) noexcept { free(block); }
void __cdecl operator delete(void* block, std::size_t) noexcept { free(block); }
void __cdecl operator delete[](void* block, std::size_t) noexcept { free(block); }
void __cdecl operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void __cdecl operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }

void* __cdecl operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* __cdecl operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* __cdecl operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* __cdecl operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}
void __cdecl operator delete(void* block, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete(void* block, std::size_t, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::size_t, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(block); }
