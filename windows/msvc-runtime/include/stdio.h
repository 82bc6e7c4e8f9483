// Fills the gaps of Wine's <stdio.h> against the UCRT's: the v*scanf family
// and vsnprintf_s (header-only in the UCRT, over its __stdio_common_*
// exports) and _get_stream_buffer_pointers.
#pragma once
#include_next <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// What <fstream>'s file buffer uses to reach a FILE's buffer directly.
_ACRTIMP errno_t __cdecl _get_stream_buffer_pointers(FILE* _Stream, char*** _Base, char*** _Pointer, int** _Count);

static __inline int __cdecl vfscanf(FILE* _Stream, const char* _Format, va_list _ArgList) {
    return __stdio_common_vfscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Stream, _Format, NULL, _ArgList);
}
static __inline int __cdecl vscanf(const char* _Format, va_list _ArgList) { return vfscanf(stdin, _Format, _ArgList); }
static __inline int __cdecl vsscanf(const char* _Buffer, const char* _Format, va_list _ArgList) {
    return __stdio_common_vsscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, _Buffer, (size_t)-1, _Format, NULL, _ArgList);
}
_ACRTIMP int __cdecl __stdio_common_vsnprintf_s(unsigned __int64 _Options, char* _Buffer, size_t _BufferCount,
                                                size_t _MaxCount, const char* _Format, _locale_t _Locale, va_list _ArgList);
static __inline int __cdecl vsnprintf_s(char* _Buffer, size_t _BufferCount, size_t _MaxCount, const char* _Format,
                                        va_list _ArgList) {
    int _Result = __stdio_common_vsnprintf_s(_CRT_INTERNAL_LOCAL_PRINTF_OPTIONS, _Buffer, _BufferCount, _MaxCount,
                                             _Format, NULL, _ArgList);
    return _Result < 0 ? -1 : _Result;
}

#ifdef __cplusplus
}
#endif
