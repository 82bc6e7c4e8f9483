// The entry point of a console EXE built with this runtime: the stack
// cookie, the UCRT's view of the command line and environment, the
// initialisers, then main; exit() runs the UCRT's exit handlers, and through
// the one registered here the EXE's own atexit table.
#include <corecrt_startup.h>
#include <stdlib.h>

#include "module_init.h"

// Wine's header maps _set_app_type to msvcrt.dll's older name; the UCRT
// exports it under its own.
#undef _set_app_type

extern "C" {
int __cdecl main(int argc, char** argv, char** envp);
_ACRTIMP void __cdecl _set_app_type(_crt_app_type type);
void __cdecl __security_init_cookie(void);
_ACRTIMP int* __cdecl __p___argc(void);
_ACRTIMP char*** __cdecl __p___argv(void);
}

extern "C" int mainCRTStartup() {
    __security_init_cookie();
    vandrel_crt::detectIsa();
    _set_app_type(_crt_console_app);
    _configure_narrow_argv(_crt_argv_unexpanded_arguments);
    _initialize_narrow_environment();
    vandrel_crt::initAtexit();
    _crt_atexit(&vandrel_crt::runAtexit);
    if (!vandrel_crt::runInitializers()) exit(255);
    exit(main(*__p___argc(), *__p___argv(), _get_initial_narrow_environment()));
}
