// The settings page as the host shows it: real Dear ImGui frames driven with
// a mouse, checked through the host's journal, console and draw lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <cctype>

#include "drill/console_variables.h"
#include "settings/settings_fixture.h"

namespace settings_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays mouse input through the settings page and checks it against the journal of host calls, the
// console log and the text read back from the draw lists. The usual path is to draw a frame to
// learn where a label sits, clear the journal, move or click the mouse, and compare what was
// recorded. Parameterized suites repeat this for the switches, for missing variables and for
// tooltips. The list here is in drawing order, in which the slider's value comes before its label.
const std::vector<std::string> kFullPage = {kButton, kWarpSwitch, kControlsSwitch, kSpawnsSwitch, "400", kSlider};

// Throws if the first argument is absent or is not a 64-bit integer, so a write of another type
// fails the test instead of being converted.
std::int64_t intArg(const host::JournalEntry& entry) { return std::get<std::int64_t>(entry.args.at(0)); }

std::vector<std::int64_t> valuesWritten(const std::vector<host::JournalEntry>& setValues) {
    std::vector<std::int64_t> values;
    for (const auto& entry : setValues) values.push_back(intArg(entry));
    return values;
}

// Returns entries.size() when there is no such call, so callers must compare the result before
// using it as an index.
std::size_t indexOf(const std::vector<host::JournalEntry>& entries, host::Call call, std::size_t from = 0) {
    for (std::size_t i = from; i < entries.size(); ++i) {
        if (testkit::isCall(entries[i], call)) return i;
    }
    return entries.size();
}

TEST_F(SettingsPageTest, TheHostAttachesItsContextOnceAndTitlesTheWindowWithThePageTitle) {
    EXPECT_EQ(page->GetSettingsTitle(), "Vandrel");
    EXPECT_EQ(screen->title(), "Vandrel");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(fires(host::Call::AttachUi), 1);
    EXPECT_EQ(fires(host::Call::Settings), 3);

    // Handing over the context touches nothing of the host.
    const auto& entries = host.journal().entries();
    const std::size_t attach = indexOf(entries, host::Call::AttachUi);
    // Also catches a missing attach entry, since indexOf then returns the size itself.
    ASSERT_LT(attach + 1, entries.size());
    // Calls the plugin made while attaching would stand right after the attach entry; finding the
    // host's next event there shows that it made none.
    EXPECT_TRUE(entries[attach + 1].fire) << entries[attach + 1].name;

    // The title bar reads the title, above the page's widgets.
    auto title = texts().front();
    // The title is the first text because texts() keeps drawing order.
    EXPECT_EQ(title.window, "Vandrel");
    EXPECT_EQ(title.text, "Vandrel");
    EXPECT_THAT(pageLabels(), ::testing::ElementsAreArray(kFullPage));
}

TEST_F(SettingsPageTest, WidgetsFollowEachOtherInTheDefaultVerticalLayout) {
    frame();
    for (const WidgetPlace& place : expectedPlaces()) {
        auto label = pageText(place.label);
        ASSERT_TRUE(label.has_value()) << place.label;
        // Positions are compared exactly: expectedPlaces repeats Dear ImGui's own layout
        // arithmetic, so a difference means that a widget has moved.
        EXPECT_EQ(label->position.x, place.labelAt.x) << place.label;
        EXPECT_EQ(label->position.y, place.labelAt.y) << place.label;
    }
    // The slider shows the variable's value in the middle of its frame.
    const WidgetPlace slider = expectedPlaces().back();
    auto value = pageText("400");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->position.y, slider.labelAt.y);
    // A pixel of slack, because the centred text may be placed on a rounded position.
    EXPECT_NEAR((value->position.x + value->right) / 2.0f, (slider.frameMin.x + slider.frameMax.x) / 2.0f, 1.0f);
}

TEST_F(SettingsPageTest, ThePluginDrawsThroughItsOwnHiddenCopyOfDearImGui) {
    frame();
    EXPECT_THAT(pageLabels(), ::testing::ElementsAreArray(kFullPage));
    // None of the plugin's Dear ImGui is visible from outside its library, so
    // its calls can only have reached the host's context through AttachUiContext.
    for (const char* name : {"GImGui", "_ZN5ImGui6ButtonEPKcRK6ImVec2", "_ZN5ImGui17SetCurrentContextEP12ImGuiContext",
                             "_ZN5ImGui10SetTooltipEPKcz", "_ZN5ImGui32DebugCheckVersionAndDataLayoutEPKcmmmmmm"}) {
        // An exported copy could be bound to the host's symbols by the dynamic linker. The two
        // would then share one current context, and the page would draw even if the handover had
        // failed.
        EXPECT_EQ(plugin->symbol(name), nullptr) << name;
    }
    // The host's own current context is left as the host had it.
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

TEST_F(SettingsPageTest, WithNoContextHandedOverThePageDrawsNothingAndTouchesNothing) {
    // Zero takes the place of the context that the host hands over.
    page->AttachUiContext(0);
    host.journal().clear();
    // Called directly, because a frame of the screen would put its own Settings event in the
    // journal. An empty journal shows that the page did not even look up a variable.
    page->DrawSettings();
    EXPECT_THAT(host.journal().entries(), IsEmpty());
}

TEST_F(SettingsPageTest, AClickHandsOneCallbackToExecuteThatStartsTheRunAfterTheFrame) {
    frame();
    const ImVec2 button = centreOf(kButton);
    frame({button, false});
    frame({button, true});
    EXPECT_THAT(ops(host::Call::GameExecute), IsEmpty()) << "a press alone is no click";

    // From here the journal holds the release frame alone, so the positions compared below all
    // belong to one frame.
    host.journal().clear();
    frame({button, false});
    const auto& entries = host.journal().entries();
    ASSERT_EQ(ops(host::Call::GameExecute).size(), 1u);
    auto commands = ops(host::Call::CvarManagerExecuteCommand);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(testkit::argText(commands[0], 0), "beginVandrel");
    EXPECT_EQ(std::get<bool>(commands[0].args.at(1)), true);

    // The page finishes (its last act is writing the difficulty back) before
    // the host runs the queued callback, which then issues the command.
    const std::size_t drawn = indexOf(entries, host::Call::Settings);
    const std::size_t handed = indexOf(entries, host::Call::GameExecute);
    const std::size_t run = indexOf(entries, host::Call::Execute);
    const std::size_t issued = indexOf(entries, host::Call::CvarManagerExecuteCommand);
    // Starts at the handover itself, so if no write follows it the check that handed comes before
    // lastPageOp fails.
    std::size_t lastPageOp = handed;
    for (std::size_t i = handed; i < run; ++i) {
        if (testkit::isCall(entries[i], host::Call::CvarSetValue)) lastPageOp = i;
    }
    EXPECT_LT(drawn, handed);
    EXPECT_LT(handed, lastPageOp);
    EXPECT_LT(lastPageOp, run);
    // Directly after the event: issuing the command is the first thing the callback does that the
    // journal records.
    EXPECT_EQ(issued, run + 1);
    EXPECT_EQ(consoleLinesStartingWith("******Starting vandrel*******"), 1);

    // Nothing more is queued or issued on later frames.
    frame({button, false});
    frame();
    // Still one, counted from the clear before the release frame, so the two extra frames added
    // nothing.
    EXPECT_EQ(ops(host::Call::GameExecute).size(), 1u);
    EXPECT_EQ(ops(host::Call::CvarManagerExecuteCommand).size(), 1u);
}

// Clicks are not merged: each release queues a callback of its own, and the second command starts
// the run over.
TEST_F(SettingsPageTest, TwoClicksHandTwoCallbacksEachIssuingTheCommandOnce) {
    frame();
    const ImVec2 button = centreOf(kButton);
    host.journal().clear();
    click(button);
    click(button);
    EXPECT_EQ(ops(host::Call::GameExecute).size(), 2u);
    EXPECT_EQ(fires(host::Call::Execute), 2);
    auto commands = ops(host::Call::CvarManagerExecuteCommand);
    ASSERT_EQ(commands.size(), 2u);
    for (const auto& command : commands) EXPECT_EQ(testkit::argText(command, 0), "beginVandrel");
    // A run in progress is started again: the notifier tests nothing.
    EXPECT_EQ(consoleLinesStartingWith("******Starting vandrel*******"), 2);
}

// afterOneClick is the opposite of the variable's starting value, so 1 - afterOneClick is what a
// second click must write.
struct SwitchCase {
    const char* label;
    const char* cvar;
    std::int64_t afterOneClick;
};

// GoogleTest finds this by argument type and prints the variable's name for a failing case instead
// of raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.cvar; }

class SettingsSwitchTest : public SettingsPageTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitchTest, EachClickWritesTheNewStateOnceAndNothingElse) {
    const SwitchCase& c = GetParam();
    frame();
    const ImVec2 box = centreOf(c.label);
    host.journal().clear();

    click(box);
    EXPECT_THAT(valuesWritten(opsOn(host::Call::CvarSetValue, c.cvar)), ElementsAre(c.afterOneClick));
    EXPECT_EQ(host.console().findCvar(c.cvar)->value, std::to_string(c.afterOneClick));
    // The click took three frames, and the slider wrote its value on each of them. Those writes
    // changed nothing, so the one change is the switch.
    EXPECT_EQ(fires(host::Call::CvarChanged), 1);

    // The next click writes the state back, once.
    click(box);
    // The journal was not cleared between the clicks, so both writes are listed: 0 then 1 for a
    // switch that starts on.
    EXPECT_THAT(valuesWritten(opsOn(host::Call::CvarSetValue, c.cvar)), ElementsAre(c.afterOneClick, 1 - c.afterOneClick));

    for (const drill::ConsoleVariable& other : drill::kConsoleVariables) {
        if (other.control != drill::PageControl::Checkbox || std::string(other.name) == c.cvar) continue;
        EXPECT_THAT(opsOn(host::Call::CvarSetValue, other.name), IsEmpty()) << other.name;
    }
}

// The first two switches start on, so a click writes 0; the random spawns start off, so a click
// writes 1.
INSTANTIATE_TEST_SUITE_P(Switches, SettingsSwitchTest,
                         ::testing::Values(SwitchCase{kWarpSwitch, "preShotMovement", 0},
                                           SwitchCase{kControlsSwitch, "disableControls", 0},
                                           SwitchCase{kSpawnsSwitch, "enable_random_spawns", 1}),
                         [](const auto& info) { return std::string(info.param.cvar); });

TEST_F(SettingsPageTest, DrawingWithoutAClickWritesNoSwitchAndTheUntouchedSliderLogsNothing) {
    frame();
    std::vector<ImVec2> stops;
    // Places are collected before the mouse moves and before the journal is cleared. The list
    // includes the slider's value, so there are six stops.
    for (const auto& label : kFullPage) stops.push_back(centreOf(label));
    host.journal().clear();
    host.consoleLog().clear();

    // The mouse roams over every widget, never pressing.
    for (const ImVec2& stop : stops) {
        hover(stop);
        // The second frame on a stop is the one that shows a tooltip, so drawing tooltips is
        // covered too.
        hover(stop);
    }
    for (const drill::ConsoleVariable& row : drill::kConsoleVariables) {
        if (row.control != drill::PageControl::Checkbox) continue;
        EXPECT_THAT(opsOn(host::Call::CvarSetValue, row.name), IsEmpty()) << row.name;
    }
    // "400.0" reads as 400 and is written back as 400 on every frame: the
    // host sees no change, so no callback and no "Difficulty: " line.
    const auto written = valuesWritten(opsOn(host::Call::CvarSetValue, "vandrel_difficulty"));
    // Six stops of two frames each make twelve writes.
    EXPECT_EQ(written, std::vector<std::int64_t>(stops.size() * 2, 400));
    EXPECT_EQ(fires(host::Call::CvarChanged), 0);
    EXPECT_EQ(consoleLinesStartingWith("Difficulty: "), 0);
    // The stored text keeps its ".0", which shows that the host did not replace it with an equal
    // value.
    EXPECT_EQ(host.console().findCvar("vandrel_difficulty")->value, "400.0");
}

TEST_F(SettingsPageTest, TheSliderWritesBackWhatItReadInTheSameFrameEveryFrame) {
    // A value with a fraction: the slider shows its integer part and writes
    // that back, which is a real change once and then no more.
    host.console().execute("vandrel_difficulty 250.7");
    host.journal().clear();
    host.consoleLog().clear();
    for (int i = 0; i < 4; ++i) frame();

    std::vector<std::int64_t> read;
    std::vector<std::int64_t> written;
    for (const auto& entry : host.journal().entries()) {
        // Events fired by the host are skipped, leaving the calls made on this variable.
        if (entry.fire || entry.obj != "cvar:vandrel_difficulty") continue;
        if (testkit::isCall(entry, host::Call::CvarGetIntValue)) read.push_back(std::get<std::int64_t>(*entry.ret));
        if (testkit::isCall(entry, host::Call::CvarSetValue)) {
            // Enforces strict alternation. At the third write there must be three reads and two
            // earlier writes; a write without a fresh read, or two reads in a row, stops the test.
            ASSERT_EQ(read.size(), written.size() + 1) << "each write follows its own frame's read";
            written.push_back(intArg(entry));
        }
    }
    EXPECT_THAT(read, ElementsAre(250, 250, 250, 250));
    EXPECT_EQ(written, read);
    // The first frame turns 250.7 into 250 and logs it once, as 1 - 250/1000; the other three
    // write 250 over 250.
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("Difficulty: 0.750000"));
}

TEST_F(SettingsPageTest, DraggingTheSliderWritesTheNewValueAndLogsEachChangeOnce) {
    frame();
    auto value = pageText("400");
    auto label = pageText(kSlider);
    ASSERT_TRUE(value && label);
    const float y = label->position.y + 6.0f;
    // One pixel inside the slider's frame with the default window padding of 8. The right end
    // stays 2 pixels inside, given the default inner spacing of 4.
    const float left = screen->layout().windowPosition.x + 9.0f;
    const float right = label->position.x - 6.0f;
    host.consoleLog().clear();

    frame({ImVec2(left, y), false});
    frame({ImVec2(left, y), true});
    frame({ImVec2(right, y), true});
    // Holding the button still for a second frame must not log the same value again.
    frame({ImVec2(right, y), true});
    frame({ImVec2(right, y), false});
    // Five frames but two changes: the press jumps to the left end, and the move to the right end
    // gives 999, logged as 1 - 999/1000.
    EXPECT_THAT(host.consoleLog().lines(), ElementsAre("Difficulty: 1.000000", "Difficulty: 0.001000"));
    EXPECT_EQ(host.console().findCvar("vandrel_difficulty")->value, "999");
    EXPECT_TRUE(pageText("999").has_value());
}

// lookedUp ends with the missing variable itself, because the page has to ask for it to learn that
// it is gone.
struct MissingCase {
    const char* cvar;
    std::vector<std::string> shown;
    std::vector<std::string> lookedUp;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.cvar << " missing"; }

class SettingsMissingVariableTest : public SettingsPageTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(SettingsMissingVariableTest, CutsThePageShortAtThatWidget) {
    const MissingCase& c = GetParam();
    // Removed before the first frame, so no earlier drawing of the full page can be mistaken for
    // this one.
    ASSERT_TRUE(host.console().removeCvar(c.cvar));
    host.journal().clear();
    frame();
    // The button needs no variable, so the page shows as many widgets as it makes lookups: with
    // disableControls gone, two lookups leave the button and one switch.
    EXPECT_EQ(pageLabels(), c.shown);
    std::vector<std::string> lookedUp;
    for (const auto& entry : ops(host::Call::CvarManagerGetCvar)) lookedUp.push_back(testkit::argText(entry, 0));
    EXPECT_EQ(lookedUp, c.lookedUp);
    // The widgets that are drawn still work.
    click(centreOf(kButton));
    EXPECT_EQ(ops(host::Call::CvarManagerExecuteCommand).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, SettingsMissingVariableTest,
    ::testing::Values(
        MissingCase{"preShotMovement", {kButton}, {"preShotMovement"}},
        MissingCase{"disableControls", {kButton, kWarpSwitch}, {"preShotMovement", "disableControls"}},
        MissingCase{"enable_random_spawns",
                    {kButton, kWarpSwitch, kControlsSwitch},
                    {"preShotMovement", "disableControls", "enable_random_spawns"}},
        MissingCase{"vandrel_difficulty",
                    {kButton, kWarpSwitch, kControlsSwitch, kSpawnsSwitch},
                    {"preShotMovement", "disableControls", "enable_random_spawns", "vandrel_difficulty"}}),
    [](const auto& info) { return std::string(info.param.cvar); });

struct TooltipCase {
    const char* widget;
    const char* tooltip;  // nullptr: the widget has none
};

void PrintTo(const TooltipCase& c, std::ostream* os) { *os << c.widget; }

class SettingsTooltipTest : public SettingsPageTest, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(SettingsTooltipTest, ShowsTheTextAsWrittenFromTheSecondHoveredFrame) {
    const TooltipCase& c = GetParam();
    frame();
    const ImVec2 at = centreOf(c.widget);
    hover(at);
    EXPECT_THAT(tooltipTexts(), IsEmpty()) << "a tooltip is measured, not shown, on its first frame";
    // Two more frames on the same spot check that the tooltip stays up once shown, and that a
    // widget without one never gets it.
    for (int i = 0; i < 2; ++i) {
        hover(at);
        auto shown = tooltipTexts();
        if (c.tooltip == nullptr) {
            EXPECT_THAT(shown, IsEmpty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        // Blanks at the end leave no glyphs; the tooltip's width shows them.
        std::string expected = c.tooltip;
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(shown[0].text, expected);

        // FindWindowByName and CalcTextSize work on the current context, which the host leaves
        // unset between frames.
        host::ui::ContextScope scope(screen->context());
        ImGuiWindow* tooltip = ImGui::FindWindowByName(shown[0].window.c_str());
        ASSERT_NE(tooltip, nullptr);
        // The window's content width counts trailing blanks, so this catches a lost blank at the
        // end of the controls switch's tooltip, which the text comparison cannot see.
        EXPECT_EQ(tooltip->ContentSize.x, ImGui::CalcTextSize(c.tooltip).x);
    }
    // Moving away takes it down.
    frame();
    frame();
    EXPECT_THAT(tooltipTexts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Widgets, SettingsTooltipTest,
    ::testing::Values(TooltipCase{kButton, "Enter Vandrel (must be in freeplay)"},
                      TooltipCase{kWarpSwitch, "Toggle rapid movement of the ball prior to the shot"},
                      TooltipCase{kControlsSwitch,
                                  "Toggle on to disable controls prior to the shot, preventing you from guessing and "
                                  "forcing you to react in a shorter period of time "},
                      TooltipCase{kSpawnsSwitch, "Toggle on to randomize the car spawn point on each shot"},
                      TooltipCase{kSlider, nullptr}),
    [](const auto& info) {
        std::string name = info.param.widget;
        // GoogleTest accepts no spaces in a test name. The cast is needed because isalnum is
        // undefined for a negative char.
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        // Cut to keep names short, yet they must stay unique: "Enter Vandrel" becomes
        // EnterVandrel, and the spawns label becomes Enablemultipledifferents.
        return name.substr(0, 24);
    });

}  // namespace
}  // namespace settings_test
