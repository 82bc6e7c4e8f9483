// The entry point of every DLL built with this runtime: on load it sets the
// stack cookie, the ISA level and the atexit table, runs the initialisers and
// then the DLL's own DllMain (if it has one); on unload it runs DllMain, the
// module's atexit functions (static destructors) and frees the cached
// type_info names.
#include <windows.h>

#include "module_init.h"

extern "C" {
struct __type_info_node;
extern __type_info_node __type_info_root_node;
__declspec(dllimport) void __cdecl __std_type_info_destroy_list(__type_info_node* root);
void __cdecl __security_init_cookie(void);

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
// A DLL without a DllMain of its own gets this one.
BOOL WINAPI vandrel_crt_default_DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
}
#pragma comment(linker, "/alternatename:DllMain=vandrel_crt_default_DllMain")

namespace {
bool initialised = false;
}

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        __security_init_cookie();
        vandrel_crt::detectIsa();
        vandrel_crt::initAtexit();
        if (!vandrel_crt::runInitializers()) return FALSE;
        initialised = true;
        if (!DllMain(instance, reason, reserved)) {
            vandrel_crt::runAtexit();
            initialised = false;
            return FALSE;
        }
        return TRUE;
    }
    const BOOL result = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH && initialised) {
        vandrel_crt::runAtexit();
        __std_type_info_destroy_list(&__type_info_root_node);
        initialised = false;
    }
    return result;
}
