// libFuzzer entry: each input is a sequence of host events (host_events.h)
// played against the real plugin library in the one stand-in host of the
// process (host_session.h).
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/host_events.h"
#include "fuzz/host_session.h"
#include "fuzz/kept_inputs.h"

namespace {

fuzzing::HostSession* session = nullptr;
// A full leak check of the whole process every this many inputs (0: never),
// besides libFuzzer's own check of any input that leaves more allocations
// than it freed. VANDREL_FUZZ_LEAK_CHECK_EVERY=1 checks after every input.
long leakCheckEvery = 0;
long inputs = 0;
// A line on stderr every few seconds with the number of inputs played, for
// the progress lines of `make fuzz` (fuzz/run_fuzz.py).
std::chrono::steady_clock::time_point nextReport;
// VANDREL_FUZZ_DIGESTS=FILE appends a line per input: a digest of its bytes
// and one of what it did (HostSession::lastOutcome), for the determinism test.
std::FILE* digests = nullptr;
// VANDREL_FUZZ_KEPT=DIR with VANDREL_FUZZ_KEPT_RECORD=FILE: which inputs of
// the shared corpus DIR this process played (fuzz/kept_inputs.h).
std::unique_ptr<fuzzing::KeptInputs> keptInputs;
constexpr std::chrono::seconds kReportEvery{5};

// libFuzzer reads its flags after this initialisation, from the arguments it
// hands over: the input format's length limit goes in here, where every way
// of running the fuzzer gets it, unless the command line sets its own.
void addDefaultMaxLen(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        if (std::string_view((*argv)[i]).starts_with("-max_len=")) return;
    }
    static std::string flag = "-max_len=" + std::to_string(fuzzing::kMaxInputBytes);
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, flag.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    addDefaultMaxLen(argc, argv);
    try {
        // Held for the whole process, never unloaded for real: libFuzzer reads
        // the coverage counters of every instrumented module after each input,
        // and those of the plugin live in the plugin's own image, so a real
        // dlclose would pull them away under it. The host's load and unload
        // (open, getPlugin, onLoad, onUnload, deleteMe, close) still run on
        // every input; real unmapping is what the load-and-unload test covers.
        // VANDREL_FUZZ_PLUGIN plays another build of the plugin from the same
        // sources (a test's planted fault): the checks read its engine
        // through this tree's headers.
        const char* plugin = std::getenv("VANDREL_FUZZ_PLUGIN");
        session = new fuzzing::HostSession(plugin != nullptr ? plugin : VANDREL_PLUGIN_PATH,
                                           std::getenv("VANDREL_FUZZ_VERBOSE") != nullptr);
        const char* kept = std::getenv("VANDREL_FUZZ_KEPT");
        const char* keptRecord = std::getenv("VANDREL_FUZZ_KEPT_RECORD");
        if (kept != nullptr && keptRecord != nullptr) keptInputs = std::make_unique<fuzzing::KeptInputs>(kept, keptRecord);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vandrel-fuzz: %s\n", e.what());
        std::abort();
    }
    if (const char* every = std::getenv("VANDREL_FUZZ_LEAK_CHECK_EVERY")) leakCheckEvery = std::atol(every);
#if !__has_feature(address_sanitizer)
    if (leakCheckEvery > 0) {
        std::fprintf(stderr, "vandrel-fuzz: this is the fast lane's build, without LeakSanitizer: "
                             "VANDREL_FUZZ_LEAK_CHECK_EVERY needs build/fuzz\n");
        std::abort();
    }
#endif
    nextReport = std::chrono::steady_clock::now() + kReportEvery;
    if (const char* path = std::getenv("VANDREL_FUZZ_DIGESTS")) {
        digests = std::fopen(path, "a");
        if (digests == nullptr) {
            std::fprintf(stderr, "vandrel-fuzz: cannot append to %s\n", path);
            std::abort();
        }
        session->recordOutcomes();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    session->play(data, size);
    ++inputs;
    if (keptInputs != nullptr) keptInputs->played(data, size);
    if (digests != nullptr) {
        std::uint64_t input = 14695981039346656037ull;
        for (std::size_t i = 0; i < size; ++i) input = (input ^ data[i]) * 1099511628211ull;
        std::fprintf(digests, "%016llx %016llx\n", static_cast<unsigned long long>(input),
                     static_cast<unsigned long long>(session->lastOutcome()));
        std::fflush(digests);
    }
#if __has_feature(address_sanitizer)
    if (leakCheckEvery > 0 && inputs % leakCheckEvery == 0 && __lsan_do_recoverable_leak_check() != 0) {
        std::fprintf(stderr, "\n*** memory leaked by one of the last %ld inputs, this one included; replay them with "
                     "VANDREL_FUZZ_LEAK_CHECK_EVERY=1 to find it\n", leakCheckEvery);
        std::abort();
    }
#endif
    if ((inputs & 255) == 0) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextReport) {
            std::fprintf(stderr, "vandrel-fuzz: %ld inputs played, %ld host frames\n", inputs, session->framesPlayed());
            nextReport = now + kReportEvery;
        }
    }
    return 0;
}

// The SDK's plugin base class is compiled into the host library and into the
// plugin, as a real SDK's is, so its vtable exists twice by design. Level 1
// still reports same-named globals whose sizes differ.
// Five frames of each allocation and release stack in a report are enough to
// place them, and recording thirty on every allocation costs a sixth of the
// fuzzer's time; replay with ASAN_OPTIONS=malloc_context_size=30 for more.
// Not none: with no stack recorded, LeakSanitizer reports no leak at all (a
// plugin object's engine never freed went unreported with 0, and was caught
// on the first inputs with 5), though it would save a tenth of the time.
// A freed block stays poisoned until 32 MB more has been freed after it. With
// the default 256 MB nearly every allocation lands on a page not touched
// since long ago: replaying a fixed set of 1,800 kept inputs took 4.3 s of CPU
// and 85,000 page faults, against 2.1 s and 26,000 with 32 MB. That is still
// many inputs' worth of frees, and the planted use-after-free
// (docs/RELIABILITY.md) is caught with it.
#if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() {
    return "detect_odr_violation=1:malloc_context_size=5:quarantine_size_mb=32";
}
#endif
