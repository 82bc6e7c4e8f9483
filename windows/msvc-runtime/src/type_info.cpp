// type_info's destructor and virtual table (??_7type_info@@6B@), which every
// type descriptor the compiler emits points at. vcruntime140.dll does not
// export them (on Windows either): each module has its own, as here. The
// root of the module's cache of undecorated names goes with them.
#define _VANDREL_CRT_TYPE_INFO_VTABLE
#include <typeinfo>

extern "C" {
struct __type_info_node {
    alignas(16) void* head[2];
};
__type_info_node __type_info_root_node{};
}

type_info::~type_info() noexcept {}
type_info::type_info() noexcept {}
