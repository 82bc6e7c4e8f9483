// Fills the gaps of Wine's <wchar.h> against the UCRT's.
// ABI: the UCRT's mbstate_t is the 8-byte struct _Mbstatet (it sits inside
// std::fpos, so its size is part of the library's layouts); Wine's is an int.
// Wine's own declarations are parked under other names while it is included.
#pragma once
#define mbstate_t __wine_int_mbstate_t
#define mbrlen __wine_int_mbrlen
#define mbrtowc __wine_int_mbrtowc
#define mbsrtowcs __wine_int_mbsrtowcs
#define wcrtomb __wine_int_wcrtomb
#define wcsrtombs __wine_int_wcsrtombs
#include_next <wchar.h>
#include <corecrt.h>
#undef mbstate_t
#undef mbrlen
#undef mbrtowc
#undef mbsrtowcs
#undef wcrtomb
#undef wcsrtombs
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

_ACRTIMP size_t __cdecl mbrlen(const char* _Ch, size_t _SizeInBytes, mbstate_t* _State);
_ACRTIMP size_t __cdecl mbrtowc(wchar_t* _DstCh, const char* _SrcCh, size_t _SizeInBytes, mbstate_t* _State);
_ACRTIMP size_t __cdecl mbsrtowcs(wchar_t* _Dest, const char** _PSrc, size_t _Count, mbstate_t* _State);
_ACRTIMP size_t __cdecl wcrtomb(char* _Dest, wchar_t _Source, mbstate_t* _State);
_ACRTIMP size_t __cdecl wcsrtombs(char* _Dest, const wchar_t** _PSource, size_t _Count, mbstate_t* _State);
_ACRTIMP long double __cdecl _wcstold_l(const wchar_t* _String, wchar_t** _EndPtr, _locale_t _Locale);

// As the UCRT has them: header-only.
static __inline int __cdecl fwide(FILE* _Stream, int _Mode) { (void)_Stream; return _Mode; }
static __inline int __cdecl mbsinit(const mbstate_t* _P) { return _P == NULL || _P->_Wchar == 0; }
static __inline long double __cdecl wcstold(const wchar_t* _String, wchar_t** _EndPtr) {
    return _wcstold_l(_String, _EndPtr, NULL);
}
static __inline int __cdecl vfwscanf(FILE* _Stream, const wchar_t* _Format, va_list _ArgList) {
    return __stdio_common_vfwscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Stream, _Format, NULL, _ArgList);
}
static __inline int __cdecl vwscanf(const wchar_t* _Format, va_list _ArgList) {
    return vfwscanf(stdin, _Format, _ArgList);
}
static __inline int __cdecl vswscanf(const wchar_t* _Buffer, const wchar_t* _Format, va_list _ArgList) {
    return __stdio_common_vswscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Buffer, (size_t)-1, _Format, NULL, _ArgList);
}

#ifdef __cplusplus
}
#endif
