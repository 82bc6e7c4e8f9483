// Stand-in for <vcruntime_exception.h>: std::exception with Visual Studio's
// layout (vptr, what-pointer, do-free flag), whose message copy and release
// are vcruntime140.dll's __std_exception_copy/__std_exception_destroy.
#pragma once
#include <eh.h>

#ifdef __cplusplus
#pragma pack(push, _CRT_PACKING)

extern "C" {
// vcruntime140.dll reads and writes this struct, so its layout is fixed. _DoFree records whether
// _What is a heap copy that this object owns.
struct __std_exception_data {
    char const* _What;
    bool _DoFree;
};
_VCRTIMP void __cdecl __std_exception_copy(__std_exception_data const* _From, __std_exception_data* _To);
_VCRTIMP void __cdecl __std_exception_destroy(__std_exception_data* _Data);
}

namespace std {

class exception {
public:
    exception() noexcept : _Data() {}
    explicit exception(char const* const _Message) noexcept : _Data() {
        // The true flag asks for a heap copy, so the caller's string may go away afterwards.
        __std_exception_data _InitData = {_Message, true};
        __std_exception_copy(&_InitData, &_Data);
    }
    // A literal message: kept by pointer, never copied or freed.
    exception(char const* const _Message, int) noexcept : _Data() { _Data._What = _Message; }
    exception(exception const& _Other) noexcept : _Data() { __std_exception_copy(&_Other._Data, &_Data); }
    exception& operator=(exception const& _Other) noexcept {
        // Without this test, self-assignment would free the message before copying from it.
        if (this == &_Other) return *this;
        __std_exception_destroy(&_Data);
        __std_exception_copy(&_Other._Data, &_Data);
        return *this;
    }
    virtual ~exception() noexcept { __std_exception_destroy(&_Data); }
    // Never returns null: a default-constructed exception has a null _What and gets the fallback
    // text.
    [[nodiscard]] virtual char const* what() const { return _Data._What ? _Data._What : "Unknown exception"; }

private:
    __std_exception_data _Data;
};

class bad_exception : public exception {
public:
    bad_exception() noexcept : exception("bad exception", 1) {}
};

// Declared early so that bad_alloc can name it as a friend.
class bad_array_new_length;

class bad_alloc : public exception {
public:
    bad_alloc() noexcept : exception("bad allocation", 1) {}

private:
    friend bad_array_new_length;
    // Keeps the pointer without copying, so _Message must outlive the exception; being private, it
    // is open only to bad_array_new_length, which passes a literal.
    explicit bad_alloc(char const* const _Message) noexcept : exception(_Message, 1) {}
};

class bad_array_new_length : public bad_alloc {
public:
    bad_array_new_length() noexcept : bad_alloc("bad array new length") {}
};

}  // namespace std

#pragma pack(pop)
#endif
