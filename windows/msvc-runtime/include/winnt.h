// Wine's <winnt.h> for a Clang MSVC-mode build:
//  - WCHAR is wchar_t, as on Windows (Wine otherwise makes it char16_t);
//  - its inline InterlockedCompareExchange128 would define Clang's builtin
//    _InterlockedCompareExchange128: it is renamed while Wine's header is
//    read, and the name then means the builtin again.
#pragma once
#ifndef WINE_UNICODE_NATIVE
#define WINE_UNICODE_NATIVE
#endif
#define _InterlockedCompareExchange128 __wine_InterlockedCompareExchange128
#include_next <winnt.h>
#undef _InterlockedCompareExchange128
