// Fills the gaps of Wine's <stdlib.h> against the UCRT's. atexit is not a
// DLL import: every module has its own (the per-module start-up runs them
// when the module unloads), so Wine's dllimport declaration is parked.
#pragma once
#define atexit __wine_dllimport_atexit
#include_next <stdlib.h>
#undef atexit
#include <math.h>
// The UCRT reaches errno.h from here; the standard library relies on it.
#include <errno.h>

#ifdef __cplusplus
extern "C" {
#endif

int __cdecl atexit(void(__cdecl* _Function)(void));
_ACRTIMP __declspec(noreturn) void __cdecl quick_exit(int _Code);
int __cdecl at_quick_exit(void(__cdecl* _Function)(void));

_ACRTIMP errno_t __cdecl _dupenv_s(char** _Buffer, size_t* _BufferCount, const char* _VarName);
_ACRTIMP errno_t __cdecl _wdupenv_s(wchar_t** _Buffer, size_t* _BufferCount, const wchar_t* _VarName);

#define _WRITE_ABORT_MSG 0x1
#define _CALL_REPORTFAULT 0x2
_ACRTIMP unsigned int __cdecl _set_abort_behavior(unsigned int _Flags, unsigned int _Mask);

#ifdef __cplusplus
}

extern "C++" {
inline long abs(long const _X) throw() { return labs(_X); }
inline long long abs(long long const _X) throw() { return llabs(_X); }
inline ldiv_t div(long const _A1, long const _A2) throw() { return ldiv(_A1, _A2); }
inline lldiv_t div(long long const _A1, long long const _A2) throw() { return lldiv(_A1, _A2); }
}
#endif
