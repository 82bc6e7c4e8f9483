// The host console's verdicts on command lines, and the trace lines that are
// not journal entries.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/trace_format.h"

namespace {

// The line holds five commands split at semicolons. A refusal stops only its own command, and
// execute returns just the refusals in command order, here those of the second, third and fourth.
TEST(HostExecute, ReportsEachRefusedCommandAndRunsTheRest) {
    host::Host host;
    host.registerCvar("vandrel_difficulty", "400.0", "");
    host.registerCvar("name", "keeper", "");
    const auto refused = host.execute("vandrel_difficulty 800; nonsense 1; vandrel_difficulty fast; name a b; name \"a b\"");
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0], "Unknown command: \"nonsense\"");
    // The message quotes the value held at that moment: 800 from the first command, not the
    // registered 400.0.
    EXPECT_EQ(refused[1], "vandrel_difficulty: \"fast\" is not a number; the value stays \"800\"");
    EXPECT_EQ(refused[2], "name: takes one value, got 2; quote a value that has blanks");
    EXPECT_EQ(host.findCvar("vandrel_difficulty")->value, "800");
    EXPECT_EQ(host.findCvar("name")->value, "a b");
    // Every refusal is also on the console.
    for (const auto& message : refused) {
        EXPECT_NE(std::find(host.consoleLog().begin(), host.consoleLog().end(), message), host.consoleLog().end());
    }
    EXPECT_TRUE(host.execute("vandrel_difficulty; vandrel_difficulty 800").empty()) << "showing and unchanged values are no refusals";
}

TEST(TraceLines, SessionAndSimLinesKeepTheirFieldOrder) {
    host::TraceSession session;
    session.frameHz = 120;
    session.ballRadius = 91.25f;
    session.clockStart = 1767225600000.0;
    session.cvars = {{"disableControls", "1"}, {"vandrel_difficulty", "400.0"}};
    EXPECT_EQ(host::sessionLine(session),
              "{\"session\":{\"seed\":null,\"frame_hz\":120,\"ball_radius\":91.25,\"clock_start\":1767225600000,"
              "\"cvars\":{\"disableControls\":\"1\",\"vandrel_difficulty\":\"400.0\"}}}");
    // The largest unsigned 32-bit number; a seed passed through a signed int would print as -1. An
    // unset seed prints as null, as above.
    session.seed = 4294967295u;
    session.cvars = {{"say \"hi\"", "a\\b"}};
    EXPECT_EQ(host::sessionLine(session),
              "{\"session\":{\"seed\":4294967295,\"frame_hz\":120,\"ball_radius\":91.25,\"clock_start\":1767225600000,"
              "\"cvars\":{\"say \\\"hi\\\"\":\"a\\\\b\"}}}");
    // The float 0.1f widened to double would print as 0.10000000149011612, so vectors must be
    // written in the shortest form that suits a float.
    EXPECT_EQ(host::simLine(1767225600008.0, "goal", {{"ball", Vector{0.1f, -5300, 91.25f}}, {"in", true}}),
              "{\"t\":1767225600008,\"sim\":\"goal\",\"ball\":[0.1,-5300,91.25],\"in\":true}");
}

TEST(TraceLines, TextsAreEscapedAsTheJsonLibraryWouldEscapeThem) {
    // The length 5 is given because a string built from the bare literal would end at the NUL.
    const std::string texts[] = {"plain", "", "say \"hi\"", "back\\slash", "tab\tnew\nline\r", std::string("nul\0x", 5),
                                 "\x01\x1f\x7f", "caf\xc3\xa9", "bad \xff byte", "{}/<>"};
    for (const auto& text : texts) {
        // With ensure_ascii false, valid UTF-8 passes through unescaped, and the replace handler
        // swaps bad bytes where the default would throw.
        EXPECT_EQ(host::jsonString(text),
                  nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
            << text;
    }
    // The byte 0xff never occurs in UTF-8; it becomes U+FFFD, whose three bytes are spelled out
    // here without leaning on the library.
    EXPECT_EQ(host::jsonString("bad \xff byte"), "\"bad \xef\xbf\xbd byte\"");
}

}  // namespace
