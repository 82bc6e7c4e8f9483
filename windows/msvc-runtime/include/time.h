// Fills the gaps of Wine's <time.h> against the UCRT's: timespec and
// timespec_get, and the _s conversions that the UCRT makes header-only.
#pragma once
#include_next <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef _CRT_NO_TIME_T
struct _timespec32 {
    __time32_t tv_sec;
    long tv_nsec;
};
struct _timespec64 {
    __time64_t tv_sec;
    long tv_nsec;
};
struct timespec {
    time_t tv_sec;
    long tv_nsec;
};
#endif
#ifndef TIME_UTC
#define TIME_UTC 1
#endif

_ACRTIMP int __cdecl _timespec64_get(struct _timespec64* _Ts, int _Base);
_ACRTIMP errno_t __cdecl _gmtime64_s(struct tm* _Tm, const __time64_t* _Time);

static __inline int __cdecl timespec_get(struct timespec* const _Ts, int const _Base) {
    return _timespec64_get((struct _timespec64*)_Ts, _Base);
}
static __inline errno_t __cdecl localtime_s(struct tm* const _Tm, time_t const* const _Time) {
    return _localtime64_s(_Tm, _Time);
}
static __inline errno_t __cdecl gmtime_s(struct tm* const _Tm, time_t const* const _Time) {
    return _gmtime64_s(_Tm, _Time);
}

#ifdef __cplusplus
}
#endif
