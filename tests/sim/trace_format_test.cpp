// Journal records as trace lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sim/trace_format.h"

namespace {

// The shortest text is the one with the fewest digits that still reads back as the same float:
// 0.1f is written 0.1, while 297.58502f needs all eight digits. Whole numbers carry no ".0", and
// large values take an exponent.
TEST(FormatFloat, WritesTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{0.1f, "0.1"},          {297.58502f, "297.58502"}, {-297.58496f, "-297.58496"},
                          {91.25f, "91.25"},      {-5120.0f, "-5120"},      {0.0f, "0"},
                          {1e30f, "1e+30"},       {642.775f, "642.775"}};
    for (const auto& c : cases) EXPECT_EQ(sim::formatFloat(c.value), c.text);
}

// The time is a double but is written as a whole number when it has no fraction, and so is the
// float 1454.0f among the arguments.
TEST(TraceLine, WritesOpsAndFires) {
    host::JournalEntry op;
    op.t = 1767225600750.0;
    op.name = "ServerWrapper::GenerateShot";
    op.obj = "server";
    op.args = {Vector{1.5f, -1900.0f, 200.0f}, Vector{400.0f, -5120.0f, 500.0f}, 1454.0f};
    op.ret = Vector{0.1f, -1454.0f, 2.0f};
    EXPECT_EQ(sim::traceLine(*host::RecordOf(op)),
              "{\"t\":1767225600750,\"op\":\"ServerWrapper::GenerateShot\",\"obj\":\"server\","
              "\"args\":[[1.5,-1900,200],[400,-5120,500],1454],\"ret\":[0.1,-1454,2]}");

    // The fire flag makes the key "fire" instead of "op". With obj and ret left unset, neither key
    // appears in the line.
    host::JournalEntry fire;
    fire.t = 5.0;
    fire.fire = true;
    fire.name = "notifier";
    fire.args = {std::string("beginVandrel"), std::string("say \"hi\"\n")};
    EXPECT_EQ(sim::traceLine(*host::RecordOf(fire)),
              "{\"t\":5,\"fire\":\"notifier\",\"args\":[\"beginVandrel\",\"say \\\"hi\\\"\\n\"]}");
}

// An input is written as the hex of its bytes in memory order, 64 digits for 32 bytes. The float
// 1.0 is 0x3f800000, stored low byte first as 00 00 80 3f, so a Throttle of 1 gives 0000803f, and
// the other 28 bytes give 56 zeros.
TEST(TraceLine, WritesEachValueKind) {
    ControllerInput input{};
    input.Throttle = 1.0f;
    EXPECT_EQ(sim::formatValue(input), "\"0000803f" + std::string(56, '0') + "\"");
    EXPECT_EQ(sim::formatValue(ControllerInput{}), "\"" + std::string(64, '0') + "\"");
    EXPECT_EQ(sim::formatValue(Rotator{0, 16380, -1}), "[0,16380,-1]");
    EXPECT_EQ(sim::formatValue(LinearColor{255, 255, 0, 255}), "[255,255,0,255]");
    EXPECT_EQ(sim::formatValue(Vector2F{0, 100}), "[0,100]");
    EXPECT_EQ(sim::formatValue(true), "true");
    EXPECT_EQ(sim::formatValue(std::int64_t{-4}), "-4");
    EXPECT_EQ(sim::formatValue(host::Null{}), "null");
    // The backslash is itself escaped in the JSON, so a reader of the line gets the four
    // characters \xFF and not the raw byte.
    EXPECT_EQ(sim::formatValue(std::string("\xff")), "\"\\\\xFF\"") << "bad UTF-8 is written as the text \\xFF, not thrown";
}

// Lines are compared as whole texts, so a key that moves, goes missing or changes its number
// format fails here even where the parsed JSON would be equal.
TEST(TraceLines, SessionAndSimLinesKeepTheirFieldOrder) {
    // The seed stays unset here, and the session line must then say null rather than leave the key
    // out or write 0.
    sim::SimSettings settings;
    settings.frameHz = 120;
    settings.driver = sim::Driver::Bot;
    settings.keeperSkill = 0.5;
    settings.maxSeconds = 900;
    sim::TraceSession session;
    session.settings = sim::recordedSettings(settings);
    session.ballRadius = 91.25f;
    session.clockStart = 1767225600000.0;
    session.cvars = {{"disableControls", "1"}, {"vandrel_difficulty", "400.0"}};
    EXPECT_EQ(sim::sessionLine(session),
              "{\"session\":{\"seed\":null,\"frame_hz\":120,\"ball_radius\":91.25,\"clock_start\":1767225600000,"
              "\"cvars\":{\"disableControls\":\"1\",\"vandrel_difficulty\":\"400.0\"},\"driver\":\"bot\","
              "\"keeper_skill\":0.5,\"max_seconds\":900,\"exec\":\"\",\"format\":2}}");
    // The largest 32-bit seed: passed through a signed 32-bit integer it would come out as -1.
    settings.seed = 4294967295u;
    settings.driver = sim::Driver::Person;
    settings.exec = "echo \"x\"; beginVandrel";
    session.settings = sim::recordedSettings(settings);
    // Quotes and backslashes must be escaped in a cvar's name as well as in its value.
    session.cvars = {{"say \"hi\"", "a\\b"}};
    EXPECT_EQ(sim::sessionLine(session),
              "{\"session\":{\"seed\":4294967295,\"frame_hz\":120,\"ball_radius\":91.25,\"clock_start\":1767225600000,"
              "\"cvars\":{\"say \\\"hi\\\"\":\"a\\\\b\"},\"driver\":\"person\",\"keeper_skill\":0.5,"
              "\"max_seconds\":900,\"exec\":\"echo \\\"x\\\"; beginVandrel\",\"format\":2}}");
    // The template argument picks the kind, and the values follow the time in the order of that
    // kind's fields. The field names in the line come from the kind, not from the call.
    EXPECT_EQ(sim::simLine<sim::trace::kGoal>(1767225600008.0, Vector{0.1f, -5300, 91.25f}),
              "{\"t\":1767225600008,\"sim\":\"goal\",\"ball\":[0.1,-5300,91.25]}");
    EXPECT_EQ(sim::simLine<sim::trace::kTouch>(1767225600016.0, Vector{1, 2, 3}, Vector{-4.5f, 0, 17}),
              "{\"t\":1767225600016,\"sim\":\"touch\",\"ball\":[1,2,3],\"car\":[-4.5,0,17]}");
    EXPECT_EQ(sim::simLine<sim::trace::kInput>(1767225600024.0, ControllerInput{}, true),
              "{\"t\":1767225600024,\"sim\":\"input\",\"input\":\"" + std::string(64, '0') + "\",\"overridden\":true}");
    // The pointer's X is the lowest finite float, which must come out with its exponent and
    // without loss.
    EXPECT_EQ(sim::simLine<sim::trace::kPage>(1767225600032.0, true, Vector2F{-3.4028235e38f, 688.5f}, false),
              "{\"t\":1767225600032,\"sim\":\"page\",\"shown\":true,\"pointer\":[-3.4028235e+38,688.5],\"down\":false}");
    EXPECT_EQ(sim::simLine<sim::trace::kTyped>(1767225600040.0, std::string_view("say \"\n\"")),
              "{\"t\":1767225600040,\"sim\":\"typed\",\"line\":\"say \\\"\\n\\\"\"}");
    EXPECT_EQ(sim::simLine<sim::trace::kEnd>(1767225600048.0, std::int64_t{6}, std::string_view("window closed"),
                                             std::string_view("00ff00ff00ff00ff")),
              "{\"t\":1767225600048,\"sim\":\"end\",\"frames\":6,\"ended\":\"window closed\",\"digest\":\"00ff00ff00ff00ff\"}");
}

TEST(TraceLines, TextsAreEscapedAsTheJsonLibraryWouldEscapeThem) {
    // The text with a NUL in it is built with its length, 5, because a plain literal would end at
    // the NUL. These texts are all valid UTF-8, so the library's replace handler has nothing to
    // replace and both sides must agree byte for byte.
    const std::string texts[] = {"plain", "", "say \"hi\"", "back\\slash", "tab\tnew\nline\r", std::string("nul\0x", 5),
                                 "\x01\x1f\x7f", "caf\xc3\xa9", "{}/<>"};
    for (const auto& text : texts) {
        EXPECT_EQ(sim::jsonString(text),
                  nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            << text;
    }
    // Where the library would put U+FFFD, the trace keeps the byte readable.
    EXPECT_EQ(sim::jsonString("bad \xff byte"), "\"bad \\\\xFF byte\"");
}

// Plain text is copied in words of eight and four bytes: a byte to escape
// must be found at every place of a text of every length around them.
TEST(TraceLines, TextsAreEscapedWhereverTheByteFalls) {
    // The bytes put into the text, and what must stand in their place inside the quotes.
    struct Special {
        std::string bytes;
        std::string written;
    };
    // The cases sit on both sides of each rule: 0x1f is the last control byte and is escaped, 0x7f
    // is copied as it is. Whole UTF-8 sequences are copied, but a lead byte such as 0xc3 with no
    // continuation byte after it is written out as text, like 0xff.
    const Special specials[] = {{"\"", "\\\""},      {"\\", "\\\\"},        {"\n", "\\n"},
                                {std::string(1, '\0'), "\\u0000"}, {"\x1f", "\\u001f"}, {"\x7f", "\x7f"},
                                {"\xc3\xa9", "\xc3\xa9"}, {"\xe2\x80\xa8", "\xe2\x80\xa8"}, {"\xff", "\\\\xFF"},
                                {"\xc3", "\\\\xC3"}};
    // Lengths up to 26 take in three words of eight bytes and a remainder of two. With length 26
    // and at 8, the special follows 8 letters, so it opens the second word, and 17 letters come
    // after it.
    for (std::size_t length = 1; length <= 26; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const auto& special : specials) {
                const std::string before(at, 'a');
                const std::string after(length - at - 1, 'z');
                EXPECT_EQ(sim::jsonString(before + special.bytes + after), "\"" + before + special.written + after + "\"")
                    << "length " << length << ", at " << at << ", byte " << special.written;
            }
        }
        // With nothing to escape, the text must come through whole at the same lengths.
        EXPECT_EQ(sim::jsonString(std::string(length, 'q')), "\"" + std::string(length, 'q') + "\"");
    }
}

// The trace writer keeps the clock's text from one line to the next: the
// lines are the same as written one by one, whatever the clock does.
TEST(TraceLine, TheClockKeptFromTheLineBeforeChangesNothing) {
    // Each neighbour tests a way to reuse the kept text wrongly: an equal time, a time that
    // differs by half a millisecond, -0.0 and 0.0, which compare equal though their bits differ,
    // and NaN, which is not equal even to itself. The last time comes back after others have been
    // written in between.
    const double clocks[] = {1767225600000.0, 1767225600000.0, 1767225600008.0, 1767225600008.5, -0.0, 0.0,
                             std::nan(""),    std::nan(""),    1e300,           1767225600008.0};
    // Declared outside the loop so that it carries over from line to line. The buffer is made anew
    // for each line, so it holds that line alone.
    sim::TraceClockText clock;
    // The record holds a pointer to this value, so the value must outlive every record made in the
    // loop.
    const host::ValueView location = Vector{1.5f, -2.0f, 0.1f};
    for (double t : clocks) {
        const host::JournalRecord record{t, host::Call::ActorGetLocation, "ball", {}, &location};
        sim::TraceBuffer kept;
        sim::appendTraceLine(kept, record, &clock);
        EXPECT_EQ(fmt::to_string(kept), sim::traceLine(record)) << t;
    }
}

}  // namespace
