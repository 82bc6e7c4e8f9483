// Standard-library functions that msvcp140.dll exports on Windows but Wine's
// only stubs (so the import libraries leave them out): each module gets its
// own definition, with the behaviour the standard asks for.
#include <functional>
#include <system_error>
#include <xthreads.h>

namespace std {

[[noreturn]] void __cdecl _Xbad_function_call() { throw bad_function_call(); }

// The mutex and thread errors, by the codes of <xthreads.h>.
[[noreturn]] void __cdecl _Throw_Cpp_error(int code) {
    static constexpr errc errors[] = {
        errc::device_or_resource_busy,       // _DEVICE_OR_RESOURCE_BUSY
        errc::invalid_argument,              // _INVALID_ARGUMENT
        errc::no_such_process,               // _NO_SUCH_PROCESS
        errc::not_enough_memory,             // _NOT_ENOUGH_MEMORY
        errc::operation_not_permitted,       // _OPERATION_NOT_PERMITTED
        errc::resource_deadlock_would_occur,  // _RESOURCE_DEADLOCK_WOULD_OCCUR
        errc::resource_unavailable_try_again,  // _RESOURCE_UNAVAILABLE_TRY_AGAIN
    };
    const errc error = code >= 0 && code < static_cast<int>(std::size(errors)) ? errors[code] : errc::invalid_argument;
    throw system_error(make_error_code(error));
}

}  // namespace std
