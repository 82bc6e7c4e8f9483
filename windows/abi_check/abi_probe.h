#pragma once

// The plugin side of the ABI check: a DLL that hands standard-library objects
// to the program that loads it and takes them back, the way the host SDK's
// operations do. Both sides are built separately, each with its own
// operators new and delete (allocation_counter.h), so a test can tell which
// module freed what.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(ABI_PROBE_BUILD)
#  define ABI_PROBE_API __declspec(dllexport)
#else
#  define ABI_PROBE_API __declspec(dllimport)
#endif

namespace abi_probe {

// sizeof as the probe DLL was compiled.
struct Sizes {
    std::size_t string;
    std::size_t function;
    std::size_t sharedPtr;
    std::size_t vector;
};

// What the probe received last through a by-value string parameter.
struct Received {
    std::size_t size = 0;
    char first = 0;
    char last = 0;
};

ABI_PROBE_API Sizes sizes();
// A string of `length` characters 'a', 'b', ... 'z', 'a', ...
ABI_PROBE_API std::string makeString(int length);
ABI_PROBE_API std::vector<int> makeVector(int count);
// A share of an object the probe keeps one share of itself.
ABI_PROBE_API std::shared_ptr<std::string> sharedText();
ABI_PROBE_API void dropSharedText();
ABI_PROBE_API std::function<int()> makeFunction(int value);
// A callback of the shape the SDK's hooks have: a string by value.
ABI_PROBE_API std::function<void(std::string)> makeStringSink();
// An exported function taking a string by value.
ABI_PROBE_API void takeString(std::string text);
ABI_PROBE_API Received lastReceived();
// Throws std::runtime_error with this message, from the probe's code.
ABI_PROBE_API void throwRuntimeError(const std::string& message);
// A thread-safe local static of the probe's: how many times its initialiser ran.
ABI_PROBE_API int staticInitialisations();
// The probe's /GS cookie, as its start-up seeded it.
ABI_PROBE_API std::uintptr_t securityCookie();
// Writes `count` bytes into an 8-byte stack buffer: with more than 8 the
// function's stack cookie is overwritten, and the process must end before
// it returns.
ABI_PROBE_API int fillStackBuffer(int count);

// How many blocks the probe's own operator delete has freed, and the last.
ABI_PROBE_API long freedBlocks();
ABI_PROBE_API const void* lastFreedBlock();

}  // namespace abi_probe
