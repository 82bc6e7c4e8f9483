// The probe DLL: the plugin's side of the ABI check.
#include "abi_probe.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "allocation_counter.h"

namespace abi_probe {

namespace {
// Makes standard-library objects inside this DLL for the loading program and takes others in, so a
// block allocated by one module can end up released by the other. String arguments pass through
// record, which leaves only their size and end characters for lastReceived to report. The shared
// string and that last record are module-wide state that outlives each call.
std::shared_ptr<std::string> kept;
Received received;

void record(const std::string& text) {
    received.size = text.size();
    received.first = text.empty() ? 0 : text.front();
    received.last = text.empty() ? 0 : text.back();
}
}  // namespace

Sizes sizes() {
    return {sizeof(std::string), sizeof(std::function<void()>), sizeof(std::shared_ptr<int>), sizeof(std::vector<int>)};
}

std::string makeString(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

std::vector<int> makeVector(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(i * 10);
    return values;
}

std::shared_ptr<std::string> sharedText() {
    if (!kept) kept = std::make_shared<std::string>("held by the probe");
    return kept;
}

// Gives up only the probe's own share: the string lives on while a caller holds one, and the next
// sharedText call makes a new string.
void dropSharedText() { kept.reset(); }

std::function<int()> makeFunction(int value) {
    return [value] { return value * 2; };
}

std::function<void(std::string)> makeStringSink() {
    return [](std::string text) { record(text); };
}

void takeString(std::string text) { record(text); }

Received lastReceived() { return received; }

void throwRuntimeError(const std::string& message) { throw std::runtime_error(message); }

int staticInitialisations() {
    static std::atomic<int> runs{0};
    struct Slow {
        Slow() {
            ++runs;
            Sleep(20);  // long enough for the other threads to arrive meanwhile
        }
    };
    // The first thread to arrive runs the constructor while later ones wait for it to finish, so
    // callers read runs as 1.
    static Slow once;
    return runs;
}

extern "C" std::uintptr_t __security_cookie;

std::uintptr_t securityCookie() { return __security_cookie; }

int fillStackBuffer(int count) {
    char buffer[8];
    // volatile has the bound read at run time, so the compiler cannot work the loop out from a
    // known count.
    volatile int n = count;
    for (int i = 0; i < n; ++i) buffer[i] = static_cast<char>('A' + i % 26);
    int sum = 0;
    for (int i = 0; i < 8; ++i) sum += buffer[i];
    return sum;
}

long freedBlocks() { return allocation_counter::freed; }

const void* lastFreedBlock() { return allocation_counter::lastFreed; }

}  // namespace abi_probe
