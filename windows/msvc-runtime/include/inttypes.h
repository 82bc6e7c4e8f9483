// Fills the gaps of Wine's <inttypes.h>: imaxabs, imaxdiv and the wide
// conversions, as the UCRT has them (intmax_t is 64 bits).
#pragma once
#include_next <inttypes.h>
#include <stdlib.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif
static __inline intmax_t __cdecl imaxabs(intmax_t _Number) { return _Number < 0 ? -_Number : _Number; }
static __inline imaxdiv_t __cdecl imaxdiv(intmax_t _Numerator, intmax_t _Denominator) {
    imaxdiv_t _Result;
    _Result.quot = _Numerator / _Denominator;
    _Result.rem = _Numerator % _Denominator;
    return _Result;
}
static __inline intmax_t __cdecl wcstoimax(const wchar_t* _String, wchar_t** _EndPtr, int _Radix) {
    return _wcstoi64(_String, _EndPtr, _Radix);
}
static __inline uintmax_t __cdecl wcstoumax(const wchar_t* _String, wchar_t** _EndPtr, int _Radix) {
    return _wcstoui64(_String, _EndPtr, _Radix);
}
#ifdef __cplusplus
}
#endif
