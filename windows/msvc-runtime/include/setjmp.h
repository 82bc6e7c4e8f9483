// Wine's <setjmp.h> makes setjmp only a macro; the standard library names
// the function (`using ::setjmp` is not needed, but <csetjmp> expects the
// macro and jmp_buf), so the header is taken as is, with the UCRT's
// intrinsic spelling for x64.
#pragma once
#include_next <setjmp.h>
