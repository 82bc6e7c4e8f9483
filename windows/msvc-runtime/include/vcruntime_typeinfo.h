// Stand-in for <vcruntime_typeinfo.h>: ::type_info with Visual Studio's layout
// (vptr, then the undecorated-name cache and the decorated name), the layout
// Clang's MSVC-ABI type descriptors have. Comparison, hashing and names are
// vcruntime140.dll's __std_type_info_* functions; the destructor and vtable
// come from the per-module start-up (src/type_info.cpp), as on Windows.
#pragma once
#include <vcruntime_exception.h>

#ifdef __cplusplus
#pragma pack(push, _CRT_PACKING)

extern "C" {
struct __type_info_node;
#ifdef _M_CEE_PURE
#else
extern __type_info_node __type_info_root_node;
#endif

struct __std_type_info_data {
    char const* _UndecoratedName;
    char const _DecoratedName[1];
#ifdef _VANDREL_CRT_TYPE_INFO_VTABLE
    __std_type_info_data() : _UndecoratedName(), _DecoratedName() {}
#else
    __std_type_info_data() = delete;
#endif
    __std_type_info_data(__std_type_info_data const&) = delete;
    __std_type_info_data(__std_type_info_data&&) = delete;
    __std_type_info_data& operator=(__std_type_info_data const&) = delete;
    __std_type_info_data& operator=(__std_type_info_data&&) = delete;
};

_VCRTIMP int __cdecl __std_type_info_compare(__std_type_info_data const* _Lhs, __std_type_info_data const* _Rhs);
_VCRTIMP size_t __cdecl __std_type_info_hash(__std_type_info_data const* _Data);
_VCRTIMP char const* __cdecl __std_type_info_name(__std_type_info_data* _Data, __type_info_node* _RootNode);
}

extern "C++" class type_info {
public:
    type_info(type_info const&) = delete;
    type_info& operator=(type_info const&) = delete;

    size_t hash_code() const noexcept { return __std_type_info_hash(&_Data); }
    bool operator==(type_info const& _Other) const noexcept { return __std_type_info_compare(&_Data, &_Other._Data) == 0; }
    bool before(type_info const& _Other) const noexcept { return __std_type_info_compare(&_Data, &_Other._Data) < 0; }
    char const* name() const noexcept { return __std_type_info_name(&_Data, &__type_info_root_node); }
    char const* raw_name() const noexcept { return _Data._DecoratedName; }

    virtual ~type_info() noexcept;

private:
#ifdef _VANDREL_CRT_TYPE_INFO_VTABLE
    // Declared only where the runtime defines type_info's vtable: a
    // constructor is what makes the compiler emit it (never called).
    friend struct _Vandrel_type_info_vtable;
    type_info() noexcept;
#endif
    mutable __std_type_info_data _Data;
};

namespace std {
using ::type_info;

class bad_cast : public exception {
public:
    bad_cast() noexcept : exception("bad cast", 1) {}
    static bad_cast __construct_from_string_literal(char const* const _Message) noexcept { return bad_cast(_Message, 1); }

private:
    bad_cast(char const* const _Message, int) noexcept : exception(_Message, 1) {}
};

class bad_typeid : public exception {
public:
    bad_typeid() noexcept : exception("bad typeid", 1) {}
    static bad_typeid __construct_from_string_literal(char const* const _Message) noexcept { return bad_typeid(_Message, 1); }

private:
    friend class __non_rtti_object;
    bad_typeid(char const* const _Message, int) noexcept : exception(_Message, 1) {}
};

class __non_rtti_object : public bad_typeid {
public:
    static __non_rtti_object __construct_from_string_literal(char const* const _Message) noexcept {
        return __non_rtti_object(_Message, 1);
    }

private:
    __non_rtti_object(char const* const _Message, int) noexcept : bad_typeid(_Message, 1) {}
};
}  // namespace std

#pragma pack(pop)
#endif
