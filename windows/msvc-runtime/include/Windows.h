// Windows' own spelling, as sources written for Windows include it; header
// names are case-sensitive here.
#pragma once
#include <windows.h>
