// Wine's <synchapi.h> uses the base Windows types without including them;
// the standard library's sources include it on its own.
#pragma once
#include <stdarg.h>
#include <windef.h>
#include <winbase.h>
#include_next <synchapi.h>
