// Stand-in for <new.h>: the operators of <vcruntime_new.h> plus the CRT's
// new-handler functions (exported by the UCRT).
#pragma once
#include <vcruntime_new.h>

#ifdef __cplusplus
typedef int(__cdecl* _PNH)(size_t);
extern "C++" {
_PNH __cdecl _query_new_handler(void);
_PNH __cdecl _set_new_handler(_PNH _NewHandler);
}
extern "C" {
__declspec(dllimport) int __cdecl _query_new_mode(void);
__declspec(dllimport) int __cdecl _set_new_mode(int _NewMode);
__declspec(dllimport) int __cdecl _callnewh(size_t _Size);
}
#endif
