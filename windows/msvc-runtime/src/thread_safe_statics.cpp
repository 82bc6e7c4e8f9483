// The functions behind thread-safe local statics, as Visual Studio's static
// runtime has them. A guard is 0 before initialisation, -1 while one thread
// initialises, and afterwards the epoch at which it finished; a thread whose
// own epoch is at least the guard's skips the call entirely (the compiler
// reads _Init_thread_epoch inline). One lock and condition per module.
#include <windows.h>

#include <limits.h>

namespace {
constexpr int kUninitialized = 0;
constexpr int kBeingInitialized = -1;
SRWLOCK lock = SRWLOCK_INIT;
CONDITION_VARIABLE finished = CONDITION_VARIABLE_INIT;
}  // namespace

extern "C" {

int _Init_global_epoch = INT_MIN;
thread_local int _Init_thread_epoch = INT_MIN;

void __cdecl _Init_thread_header(int* const guard) noexcept {
    AcquireSRWLockExclusive(&lock);
    if (*guard == kUninitialized) {
        *guard = kBeingInitialized;
    } else {
        while (*guard == kBeingInitialized) {
            SleepConditionVariableSRW(&finished, &lock, INFINITE, 0);
            if (*guard == kUninitialized) {  // the other thread's initialiser threw
                *guard = kBeingInitialized;
                ReleaseSRWLockExclusive(&lock);
                return;
            }
        }
        _Init_thread_epoch = _Init_global_epoch;
    }
    ReleaseSRWLockExclusive(&lock);
}

void __cdecl _Init_thread_footer(int* const guard) noexcept {
    AcquireSRWLockExclusive(&lock);
    ++_Init_global_epoch;
    *guard = _Init_global_epoch;
    _Init_thread_epoch = _Init_global_epoch;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&finished);
}

void __cdecl _Init_thread_abort(int* const guard) noexcept {
    AcquireSRWLockExclusive(&lock);
    *guard = kUninitialized;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&finished);
}

}  // extern "C"
