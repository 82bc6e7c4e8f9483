// Journal entries as trace lines.
#include <gtest/gtest.h>

#include "host/trace_format.h"

namespace {

// Pins the exact text of trace output, from single floats up to whole journal entries. Expected
// strings are compared character for character, so a change in key order, spacing or number format
// fails here.
TEST(FormatFloat, WritesTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Floats near 297 lie about 0.00003 apart, so 297.58502 needs all eight digits: the shorter
    // 297.585 reads back as the neighbouring float.
    const Case cases[] = {{0.1f, "0.1"},          {297.58502f, "297.58502"}, {-297.58496f, "-297.58496"},
                          {91.25f, "91.25"},      {-5120.0f, "-5120"},      {0.0f, "0"},
                          {1e30f, "1e+30"},       {642.775f, "642.775"}};
    for (const auto& c : cases) EXPECT_EQ(host::formatFloat(c.value), c.text);
}

TEST(TraceLine, WritesOpsAndFires) {
    host::JournalEntry op;
    // A millisecond time held in a double must print as plain digits, without exponent or
    // fraction.
    op.t = 1767225600750.0;
    op.name = "ServerWrapper::GenerateShot";
    op.obj = "server";
    op.args = {Vector{1.5f, -1900.0f, 200.0f}, Vector{400.0f, -5120.0f, 500.0f}, 1454.0f};
    op.ret = Vector{0.1f, -1454.0f, 2.0f};
    EXPECT_EQ(host::traceLine(op),
              "{\"t\":1767225600750,\"op\":\"ServerWrapper::GenerateShot\",\"obj\":\"server\","
              "\"args\":[[1.5,-1900,200],[400,-5120,500],1454],\"ret\":[0.1,-1454,2]}");

    host::JournalEntry fire;
    fire.t = 5.0;
    fire.fire = true;
    fire.name = "notifier";
    // The quotes and the newline must come out escaped, or the entry would break the JSON string
    // and spill onto a second line.
    fire.args = {std::string("beginVandrel"), std::string("say \"hi\"\n")};
    EXPECT_EQ(host::traceLine(fire), "{\"t\":5,\"fire\":\"notifier\",\"args\":[\"beginVandrel\",\"say \\\"hi\\\"\\n\"]}");
}

TEST(TraceLine, WritesEachValueKind) {
    ControllerInput input{};
    input.Throttle = 1.0f;
    // 1.0f is 0x3f800000, stored low byte first as 00 00 80 3f; with 56 more zeros that makes 64
    // hex digits for 32 bytes.
    EXPECT_EQ(host::formatValue(input), "\"0000803f" + std::string(56, '0') + "\"");
    EXPECT_EQ(host::formatValue(ControllerInput{}), "\"" + std::string(64, '0') + "\"");
    EXPECT_EQ(host::formatValue(Rotator{0, 16380, -1}), "[0,16380,-1]");
    EXPECT_EQ(host::formatValue(LinearColor{255, 255, 0, 255}), "[255,255,0,255]");
    EXPECT_EQ(host::formatValue(Vector2F{0, 100}), "[0,100]");
    EXPECT_EQ(host::formatValue(true), "true");
    EXPECT_EQ(host::formatValue(std::int64_t{-4}), "-4");
    EXPECT_EQ(host::formatValue(host::Null{}), "null");
    EXPECT_EQ(host::formatValue(std::string("\xff")), "\"\xEF\xBF\xBD\"") << "bad UTF-8 is replaced, not thrown";
}

}  // namespace
