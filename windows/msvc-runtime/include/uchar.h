// Replaces Wine's <uchar.h>, which typedefs char16_t and char32_t (keywords
// in C++): the UCRT's conversion functions only.
#pragma once
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#else
typedef unsigned short char16_t;
typedef unsigned int char32_t;
#endif

_ACRTIMP size_t __cdecl mbrtoc16(char16_t* _Pc16, const char* _S, size_t _N, mbstate_t* _Ps);
_ACRTIMP size_t __cdecl c16rtomb(char* _S, char16_t _C16, mbstate_t* _Ps);
_ACRTIMP size_t __cdecl mbrtoc32(char32_t* _Pc32, const char* _S, size_t _N, mbstate_t* _Ps);
_ACRTIMP size_t __cdecl c32rtomb(char* _S, char32_t _C32, mbstate_t* _Ps);

#ifdef __cplusplus
}
#endif
