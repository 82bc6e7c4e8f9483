// atexit for one module. Visual Studio links a copy into every DLL and EXE:
// a DLL's functions (its static destructors among them) run when the DLL is
// unloaded, not when the process ends. The table itself is the UCRT's.
#include <corecrt_startup.h>
#include <stdlib.h>

#include "module_init.h"

namespace {
_onexit_table_t moduleTable;
}

namespace vandrel_crt {

void initAtexit() { _initialize_onexit_table(&moduleTable); }

void runAtexit() { _execute_onexit_table(&moduleTable); }

}  // namespace vandrel_crt

extern "C" int __cdecl atexit(void(__cdecl* function)(void)) {
    return _register_onexit_function(&moduleTable, reinterpret_cast<_onexit_t>(function)) == 0 ? 0 : -1;
}

extern "C" int __cdecl at_quick_exit(void(__cdecl* function)(void)) { return _crt_at_quick_exit(function); }
