// The aligned forms of operators new and delete (C++17), over the UCRT's
// _aligned_malloc and _aligned_free.
#include <malloc.h>
#include <new.h>

#include <new>

namespace {

// Retries for as long as a new handler reports progress, so it either returns a block or leaves by
// an exception, never with null. The alignment must be a power of two, as _aligned_malloc
// requires.
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    for (;;) {
        // A request for 0 bytes becomes 1, because operator new must return a non-null pointer
        // even then.
        if (void* block = _aligned_malloc(size == 0 ? 1 : size, static_cast<std::size_t>(alignment))) return block;
        if (_callnewh(size) == 0) throw std::bad_alloc();
    }
}

}  // namespace

void* __cdecl operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* __cdecl operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* __cdecl operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    // Catches bad_alloc and whatever a new handler throws; an exception escaping this noexcept
    // function would end the process.
    try {
        return allocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* __cdecl operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}
// Blocks from _aligned_malloc need _aligned_free, not free. It accepts null and needs neither size
// nor alignment, so these overloads ignore both.
void __cdecl operator delete(void* block, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete(void* block, std::size_t, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::size_t, std::align_val_t) noexcept { _aligned_free(block); }
void __cdecl operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(block); }
void __cdecl operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(block); }
