// The record of which shared-corpus inputs a fuzzing process has played, by libFuzzer's own names for them.
#include "fuzz/kept_inputs.h"

#include <unistd.h>

#include <stdexcept>
#include <utility>

// libFuzzer's own SHA-1, with which it names what it writes to a corpus
// folder (clang 14's runtime exports it): the names then agree by
// construction.
namespace fuzzer {
void ComputeSHA1(const std::uint8_t* data, std::size_t size, std::uint8_t* out);
}

namespace fuzzing {

std::string corpusName(const std::uint8_t* data, std::size_t size) {
    std::uint8_t sha1[20];
    fuzzer::ComputeSHA1(data, size, sha1);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(40, '0');
    for (std::size_t i = 0; i < sizeof sha1; ++i) {
        name[2 * i] = kHex[sha1[i] >> 4];
        name[2 * i + 1] = kHex[sha1[i] & 15];
    }
    return name;
}

KeptInputs::KeptInputs(std::string corpus, const std::string& recordPath)
    : corpus_(std::move(corpus)), record_(std::fopen(recordPath.c_str(), "a")) {
    if (record_ == nullptr) throw std::runtime_error("cannot append to " + recordPath);
}

KeptInputs::~KeptInputs() { std::fclose(record_); }

void KeptInputs::recordIfKept(const std::string& name) {
    if (name.empty() || recorded_.contains(name)) return;
    // One lookup in the folder an input: a tiny share of an input's cost
    // under the sanitizers, and exact where a cached listing would lag.
    if (access((corpus_ + "/" + name).c_str(), F_OK) != 0) return;
    recorded_.insert(name);
    std::fprintf(record_, "%s\n", name.c_str());
    std::fflush(record_);
}

void KeptInputs::played(const std::uint8_t* data, std::size_t size) {
    recordIfKept(previous_);
    previous_ = corpusName(data, size);
    recordIfKept(previous_);
}

}  // namespace fuzzing
