// What /GS stack cookies need: the module's cookie, made unguessable before
// any protected function runs, the check the compiler calls on return, and
// the report of a smashed stack, which ends the process at once (nothing on
// a corrupted stack can be trusted to run).
#include <windows.h>

#include <intrin.h>
#include <stdint.h>

extern "C" {

// Visual Studio's default value: the loader or __security_init_cookie
// replaces it; a cookie still equal to it was never set.
uintptr_t __security_cookie = 0x00002B992DDFA232ull;
uintptr_t __security_cookie_complement = ~0x00002B992DDFA232ull;

void __cdecl __security_init_cookie(void) {
    if (__security_cookie != 0x00002B992DDFA232ull) return;  // set by the loader
    FILETIME time{};
    GetSystemTimeAsFileTime(&time);
    uintptr_t cookie = (static_cast<uintptr_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    cookie ^= static_cast<uintptr_t>(GetCurrentThreadId()) << 16;
    cookie ^= static_cast<uintptr_t>(GetCurrentProcessId()) << 32;
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    cookie ^= (static_cast<uintptr_t>(counter.LowPart) << 32) ^ static_cast<uintptr_t>(counter.QuadPart);
    cookie ^= reinterpret_cast<uintptr_t>(&cookie);
    cookie ^= __rdtsc();
    // The top 16 bits stay clear, as in Visual Studio's, so a cookie is never
    // a valid canonical user-space pointer's twin; it is never the default.
    cookie &= 0x0000FFFFFFFFFFFFull;
    if (cookie == 0x00002B992DDFA232ull) cookie ^= 0x1;
    __security_cookie = cookie;
    __security_cookie_complement = ~cookie;
}

__declspec(noreturn) void __cdecl __report_gsfailure(uintptr_t) {
    // FAST_FAIL_STACK_COOKIE_CHECK_FAILURE: no handler of the process runs.
    if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE)) __fastfail(2);
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_unreachable();
}

void __cdecl __security_check_cookie(uintptr_t cookie) {
    if (cookie != __security_cookie) __report_gsfailure(cookie);
}

}  // extern "C"
