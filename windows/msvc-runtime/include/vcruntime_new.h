// Stand-in for the compiler runtime's <vcruntime_new.h>: std::nothrow_t,
// std::align_val_t and the replaceable operators new and delete, which the
// per-module start-up defines (src/new_delete.cpp) as Visual Studio's static
// runtime does.
#pragma once
#include <vcruntime.h>

#ifdef __cplusplus
#pragma pack(push, _CRT_PACKING)
extern "C++" {

namespace std {
struct nothrow_t {
    // Being explicit, the constructor stops an empty brace list from converting to the tag, so a
    // call such as operator new(8, {}) cannot pick a nothrow overload by accident.
    explicit nothrow_t() = default;
};
extern nothrow_t const nothrow;
#ifdef __cpp_aligned_new
// A scoped enum is a type distinct from size_t, which keeps operator delete(void*, size_t) and
// operator delete(void*, align_val_t) separate overloads. It has no enumerators; an alignment of
// 32 is written as align_val_t{32}.
enum class align_val_t : size_t {};
#endif
}  // namespace std

[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size);
// Reports failure by returning null; because it is noexcept, a new-expression tests the result
// before running the constructor.
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size, std::nothrow_t const&) noexcept;
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size);
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete(void* _Block) noexcept;
// A new-expression with the nothrow tag calls this form when the constructor throws; an ordinary
// delete-expression doesn't select it.
void __CRTDECL operator delete(void* _Block, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete[](void* _Block) noexcept;
void __CRTDECL operator delete[](void* _Block, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete(void* _Block, size_t _Size) noexcept;
void __CRTDECL operator delete[](void* _Block, size_t _Size) noexcept;

#ifdef __cpp_aligned_new
// New-expressions choose the aligned forms for types whose alignment exceeds the default for new.
// Such a block must go back through a delete that takes align_val_t, since the plain delete
// releases memory from a different allocator.
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size, std::align_val_t _Al);
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new(size_t _Size, std::align_val_t _Al, std::nothrow_t const&) noexcept;
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size, std::align_val_t _Al);
[[nodiscard]] _VCRT_ALLOCATOR void* __CRTDECL operator new[](size_t _Size, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete(void* _Block, std::align_val_t _Al) noexcept;
void __CRTDECL operator delete(void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete[](void* _Block, std::align_val_t _Al) noexcept;
void __CRTDECL operator delete[](void* _Block, std::align_val_t _Al, std::nothrow_t const&) noexcept;
void __CRTDECL operator delete(void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
void __CRTDECL operator delete[](void* _Block, size_t _Size, std::align_val_t _Al) noexcept;
#endif

#ifndef __PLACEMENT_NEW_INLINE
#define __PLACEMENT_NEW_INLINE
// Allocates nothing and ignores the size: the caller must supply storage that is large enough and
// suitably aligned.
[[nodiscard]] inline void* __CRTDECL operator new(size_t, void* _Where) noexcept { return _Where; }
// Matches placement new if the constructor throws; it leaves the storage alone because the caller
// still owns it.
inline void __CRTDECL operator delete(void*, void*) noexcept {}
#endif
#ifndef __PLACEMENT_VEC_NEW_INLINE
#define __PLACEMENT_VEC_NEW_INLINE
[[nodiscard]] inline void* __CRTDECL operator new[](size_t, void* _Where) noexcept { return _Where; }
inline void __CRTDECL operator delete[](void*, void*) noexcept {}
#endif

}  // extern "C++"
#pragma pack(pop)
#endif
