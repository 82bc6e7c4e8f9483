#pragma once

// Replaces the module's unaligned operators new and delete (each module
// built with this runtime has its own) with ones that count the blocks this
// module frees and remember the last. Included by exactly one source file of
// each module of the ABI check.

#include <stdlib.h>

#include <atomic>
#include <new>

namespace allocation_counter {
inline std::atomic<long> freed{0};
inline std::atomic<const void*> lastFreed{nullptr};

inline void* allocate(std::size_t size) {
    if (void* block = malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
inline void release(void* block) noexcept {
    if (block == nullptr) return;
    ++freed;
    lastFreed = block;
    free(block);
}
}  // namespace allocation_counter

void* __cdecl operator new(std::size_t size) { return allocation_counter::allocate(size); }
void* __cdecl operator new[](std::size_t size) { return allocation_counter::allocate(size); }
void* __cdecl operator new(std::size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void* __cdecl operator new[](std::size_t size, const std::nothrow_t&) noexcept { return malloc(size == 0 ? 1 : size); }
void __cdecl operator delete(void* block) noexcept { allocation_counter::release(block); }
void __cdecl operator delete[](void* block) noexcept { allocation_counter::release(block); }
void __cdecl operator delete(void* block, std::size_t) noexcept { allocation_counter::release(block); }
void __cdecl operator delete[](void* block, std::size_t) noexcept { allocation_counter::release(block); }
void __cdecl operator delete(void* block, const std::nothrow_t&) noexcept { allocation_counter::release(block); }
void __cdecl operator delete[](void* block, const std::nothrow_t&) noexcept { allocation_counter::release(block); }
