#pragma once

// Which inputs of the shared corpus this fuzzing process has played. The
// sanitized lane takes what the fast lane keeps through libFuzzer's corpus
// reload, which says nothing of what it ran; this record says it, one input's
// name (libFuzzer's: the SHA-1 of its bytes) a line, each name once, for the
// progress lines of fuzz/run_fuzz.py and for the campaign's closing pass,
// which runs under the sanitizers whatever this lane has not.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>

namespace fuzzing {

class KeptInputs {
public:
    // Appends to `recordPath`; throws when it cannot.
    KeptInputs(std::string corpus, const std::string& recordPath);
    ~KeptInputs();
    KeptInputs(const KeptInputs&) = delete;
    KeptInputs& operator=(const KeptInputs&) = delete;

    // After each input has been played. The previous input is looked for
    // again: libFuzzer writes a find of this process's own after it ran.
    void played(const std::uint8_t* data, std::size_t size);

private:
    void recordIfKept(const std::string& name);

    std::string corpus_;
    std::FILE* record_;
    std::unordered_set<std::string> recorded_;
    std::string previous_;
};

// libFuzzer's name for an input in a corpus folder: its SHA-1, in hex.
std::string corpusName(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
