// Wine's <excpt.h> names the compiler's structured-exception intrinsics
// (GetExceptionCode() inside __except) only when asked to; Clang in MSVC
// mode has them, as Visual C++ does.
#pragma once
#ifndef USE_COMPILER_EXCEPTIONS
#define USE_COMPILER_EXCEPTIONS
#endif
#include_next <excpt.h>
