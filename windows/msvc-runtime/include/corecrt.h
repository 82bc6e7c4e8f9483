// Adds to Wine's <corecrt.h> what the UCRT's base header declares and the
// standard library relies on: the 8-byte _Mbstatet (the UCRT's mbstate_t,
// see wchar.h) and the invalid-parameter reports behind the STL's checks.
#pragma once
#include_next <corecrt.h>

#ifdef __cplusplus
extern "C" {
#endif
#ifndef _MBSTATET_DEFINED
#define _MBSTATET_DEFINED
typedef struct _Mbstatet {
    unsigned long _Wchar;
    unsigned short _Byte, _State;
} _Mbstatet;
typedef _Mbstatet mbstate_t;
#endif
_ACRTIMP __declspec(noreturn) void __cdecl _invalid_parameter_noinfo_noreturn(void);
_ACRTIMP void __cdecl _invalid_parameter_noinfo(void);
#ifdef __cplusplus
}
#endif
#ifndef _CRT_SECURE_INVALID_PARAMETER
#define _CRT_SECURE_INVALID_PARAMETER(expr) _invalid_parameter_noinfo_noreturn()
#endif
