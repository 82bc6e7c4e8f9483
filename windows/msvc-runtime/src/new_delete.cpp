// The replaceable operators new and delete, as Visual Studio's static runtime
// puts them into each module: malloc and free of the one UCRT heap (so memory
// may change hands between modules), the new handler on failure, and
// std::bad_alloc when there is none. One file per family, as in Visual
// Studio's runtime, so that a module may replace the unaligned operators
// (the ABI check's modules count their frees) and still get the others.
#include <malloc.h>
#include <new.h>
#include <stdlib.h>

#include <exception>
#include <new>

namespace {

void* allocate(std::size_t size) {
    for (;;) {
        if (void* block = malloc(size == 0 ? 1 : size)) return block;
        if (_callnewh(size) == 0) throw std::bad_alloc();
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
