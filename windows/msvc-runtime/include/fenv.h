// Fills the gaps of Wine's <fenv.h>: feraiseexcept and feupdateenv, through
// the functions Wine does export.
#pragma once
#include_next <fenv.h>

#ifdef __cplusplus
extern "C" {
#endif
static __inline int __cdecl feraiseexcept(int _Except) {
    fexcept_t _Flags = (fexcept_t)_Except;
    return fesetexceptflag(&_Flags, _Except);
}
static __inline int __cdecl feupdateenv(const fenv_t* _Env) {
    int _Raised = fetestexcept(FE_ALL_EXCEPT);
    if (fesetenv(_Env) != 0) return 1;
    return feraiseexcept(_Raised);
}
#ifdef __cplusplus
}
#endif
