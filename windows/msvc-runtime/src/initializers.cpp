// The initialiser tables: the compiler puts a pointer to each C++ dynamic
// initialiser into a .CRT$XCU section, the linker sorts the .CRT$X* sections
// by name, so the pointers land between the A and Z markers defined here.
#include <corecrt_startup.h>

#include "module_init.h"

#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)

extern "C" {
_ACRTIMP void __cdecl _initterm(_PVFV* first, _PVFV* last);
_ACRTIMP int __cdecl _initterm_e(_PIFV* first, _PIFV* last);
__declspec(allocate(".CRT$XIA")) _PIFV __xi_a[] = {nullptr};
__declspec(allocate(".CRT$XIZ")) _PIFV __xi_z[] = {nullptr};
__declspec(allocate(".CRT$XCA")) _PVFV __xc_a[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) _PVFV __xc_z[] = {nullptr};
}

namespace vandrel_crt {

bool runInitializers() {
    // The UCRT's walkers skip the null markers (and any padding).
    if (_initterm_e(__xi_a, __xi_z) != 0) return false;
    _initterm(__xc_a, __xc_z);
    return true;
}

}  // namespace vandrel_crt
