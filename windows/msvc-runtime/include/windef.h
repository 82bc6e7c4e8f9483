// Wine's <windef.h> defines `inline` as `__inline` for MSVC-mode compilers;
// the standard library rejects a keyword defined as a macro.
#pragma once
#include_next <windef.h>
#undef inline
