// A trace written again held to a recording's print: where the two part (the
// line, and each side's line there) however the writer's pieces fall across
// the print's blocks, a trace that ends early or runs on, and a recording
// changed on disk since it was read.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/program.h"
#include "sim/recording_file.h"
#include "sim/recording_print.h"
#include "sim/trace_check.h"
#include "sim/trace_digest.h"

namespace {

constexpr std::size_t kBlock = sim::RecordingPrint::kBlockBytes;

// Lines of varied lengths, some of which span each block's end.
std::string linesOf(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "{\"t\":" + std::to_string(i) + ",\"text\":\"" + std::string(30 + i % 57, static_cast<char>('a' + i % 26)) + "\"}\n";
    }
    return text;
}

struct Recorded {
    std::string path;
    std::shared_ptr<sim::RecordingPrint> print;
};

// The recording's file, read once into its print as the reader reads it.
Recorded record(const std::string& bytes) {
    Recorded recorded{testkit::freshDir("recorded") + "/recorded.jsonl", nullptr};
    testkit::writeFile(recorded.path, bytes);
    auto file = std::make_shared<sim::RecordingFile>(recorded.path);
    recorded.print = std::make_shared<sim::RecordingPrint>(file);
    sim::TraceDigest digest;
    std::vector<char> block(100'000);
    while (const std::size_t got = file->read(block)) recorded.print->take(std::string_view(block.data(), got), digest);
    recorded.print->finish(digest);
    return recorded;
}

std::optional<sim::TraceCheck::Parting> parting(const Recorded& recorded, std::string_view written, std::size_t piece) {
    sim::TraceCheck check(recorded.print, nullptr);
    sim::TraceDigest digest;
    for (std::size_t at = 0; at < written.size(); at += piece) check.take(written.substr(at, piece), digest);
    check.finish(digest);
    return check.parting();
}

std::uint64_t lineNumberAt(const std::string& text, std::size_t at) {
    return static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

std::string lineAt(const std::string& text, std::size_t at) {
    const std::size_t start = at == 0 ? 0 : text.rfind('\n', at - 1) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(TraceCheck, FindsWhereATraceWrittenAgainPartsFromItsRecording) {
    const std::string recording = linesOf(4000);
    ASSERT_GT(recording.size(), 4 * kBlock);
    const Recorded recorded = record(recording);

    // A letter changed after a block's end, in a line that starts before it.
    const std::size_t boundary = 2 * kBlock;
    const std::size_t changedAt = recording.find('\n', boundary) - 3;
    ASSERT_GT(changedAt, boundary);
    ASSERT_LT(recording.rfind('\n', boundary), boundary - 3);
    std::string changed = recording;
    changed[changedAt] = '#';
    const std::size_t midLine = recording.find('\n', 3 * kBlock) - 10;
    const std::size_t lastLine = recording.rfind('\n', recording.size() - 2) + 1;

    struct Case {
        const char* name;
        std::string written;
        std::uint64_t line;
        std::string recorded;  // there
        std::string wrote;
    };
    const Case cases[] = {
        {"a letter changed across a block's end", changed, lineNumberAt(recording, changedAt), lineAt(recording, changedAt),
         lineAt(changed, changedAt)},
        {"the first byte changed", "[" + recording.substr(1), 1, lineAt(recording, 0), "[" + lineAt(recording, 0).substr(1)},
        {"ended inside a line", recording.substr(0, midLine), lineNumberAt(recording, midLine), lineAt(recording, midLine), ""},
        {"ended a line short", recording.substr(0, lastLine), lineNumberAt(recording, lastLine), lineAt(recording, lastLine), ""},
        {"ended at a block's end", recording.substr(0, 3 * kBlock), lineNumberAt(recording, 3 * kBlock),
         lineAt(recording, 3 * kBlock), ""},
        {"ran on past the recording's end", recording + "{\"more\":1}\n", 4001, "", "{\"more\":1}"},
    };
    // As the writer hands its buffer over, and in pieces that fall anywhere.
    for (const std::size_t piece : {std::size_t{256} * 1024, kBlock, std::size_t{1000}, std::size_t{7}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_EQ(parting(recorded, recording, piece), std::nullopt) << "the same bytes parted";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto found = parting(recorded, c.written, piece);
            ASSERT_TRUE(found.has_value());
            EXPECT_FALSE(found->recordingChanged);
            EXPECT_EQ(found->line, c.line);
            EXPECT_EQ(found->recorded, c.recorded);
            EXPECT_EQ(found->written, c.wrote);
        }
    }
}

// Where they part, the recording is read again; a file rewritten in place
// since it was read no longer matches its print, and says so rather than
// show lines that were never played.
TEST(TraceCheck, TellsARecordingChangedOnDiskSinceItWasRead) {
    const std::string recording = linesOf(4000);
    const Recorded recorded = record(recording);
    {
        std::fstream file(recorded.path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(10);
        file.put('#');
    }
    std::string written = recording;
    written[3 * kBlock] = '#';
    const auto found = parting(recorded, written, 256 * 1024);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->recordingChanged);
}

}  // namespace
