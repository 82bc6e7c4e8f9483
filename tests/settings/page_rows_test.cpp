// The settings page row by row as the console-variable table describes it,
// for the inner loop: the real library's page in the host's settings screen,
// in this process, read back from Dear ImGui's draw lists and the host's
// journal. Every case is a row of drill::kConsoleVariables, so a new row is
// checked here as soon as it exists: its control in its place, its label
// and tooltip, what a click or a drag writes, and the page ending at it when
// its variable is missing. (settings_tests pins the page's exact pixels and
// layout, and runs the picture program; it is labelled program.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drill/console_variables.h"
#include "settings/settings_fixture.h"

namespace settings_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using drill::ConsoleVariable;
using drill::PageControl;

// A row of the table, named for the test's output.
struct Row {
    const ConsoleVariable* variable;
    const ConsoleVariable* operator->() const { return variable; }
};

void PrintTo(const Row& row, std::ostream* os) { *os << row->name; }

std::string nameOf(const ::testing::TestParamInfo<Row>& info) { return info.param->name; }

// The rows in the order the page shows them; only those with `control`, if given.
std::vector<Row> pageRows() {
    std::vector<Row> rows;
    for (std::size_t index : drill::kPageOrder) rows.push_back({&drill::kConsoleVariables[index]});
    return rows;
}

std::vector<Row> pageRowsWith(PageControl control) {
    std::vector<Row> rows = pageRows();
    std::erase_if(rows, [&](const Row& row) { return row->control != control; });
    return rows;
}

class PageRows : public SettingsPageTest {
protected:
    // The variable's value as the page reads it: a whole number for a slider.
    int intValueOf(const char* name) {
        return CVarWrapper(host::addressOf(host.console().findCvar(name))).getIntValue();
    }
    bool boolValueOf(const char* name) {
        return CVarWrapper(host::addressOf(host.console().findCvar(name))).getBoolValue();
    }

    // What the page writes for a row, in the order it draws them: a
    // checkbox's label; a slider's value in its format, then its label.
    std::vector<std::string> textsOf(const ConsoleVariable& row) {
        switch (row.control) {
            case PageControl::Checkbox: return {row.label};
            case PageControl::Slider: {
                char value[64];
                std::snprintf(value, sizeof value, row.sliderFormat, intValueOf(row.name));
                return {value, row.label};
            }
        }
        ADD_FAILURE() << row.name << ": no texts for its control";
        return {};
    }

    // The page's texts when it ends just before page place `end`.
    std::vector<std::string> pageUpTo(std::size_t end) {
        std::vector<std::string> texts = {kButton};
        for (std::size_t place = 0; place < end; ++place) {
            for (auto& text : textsOf(drill::kConsoleVariables[drill::kPageOrder[place]])) texts.push_back(text);
        }
        return texts;
    }

    std::vector<std::int64_t> writtenTo(const char* name) const {
        std::vector<std::int64_t> values;
        for (const auto& entry : opsOn(host::Call::CvarSetValue, name)) {
            values.push_back(std::get<std::int64_t>(entry.args.at(0)));
        }
        return values;
    }

    // The slider's frame runs from the window's left padding to just left of
    // its label.
    float sliderLeft() const {
        host::ui::ContextScope scope(screen->context());
        return screen->layout().windowPosition.x + ImGui::GetStyle().WindowPadding.x;
    }
    float sliderRight(const ConsoleVariable& row) const {
        host::ui::ContextScope scope(screen->context());
        return pageText(row.label)->position.x - ImGui::GetStyle().ItemInnerSpacing.x;
    }
};

TEST_F(PageRows, EachRowHasItsControlInPageOrderOneBelowTheOther) {
    frame();
    EXPECT_EQ(pageLabels(), pageUpTo(drill::kPageOrder.size()));

    // One row a frame high plus the item spacing below the one before, from
    // the start button down.
    host::ui::ContextScope scope(screen->context());
    const ImGuiStyle& style = ImGui::GetStyle();
    const float pitch = ImGui::GetFontSize() + style.FramePadding.y * 2.0f + style.ItemSpacing.y;
    auto previous = pageText(kButton);
    ASSERT_TRUE(previous.has_value());
    for (const Row& row : pageRows()) {
        auto label = pageText(row->label);
        ASSERT_TRUE(label.has_value()) << row->name;
        EXPECT_EQ(label->position.y, previous->position.y + pitch) << row->name;
        previous = label;
    }
}

TEST_F(PageRows, TheStartButtonQueuesTheCommandThroughExecuteToRunAfterTheFrame) {
    frame();
    const ImVec2 button = centreOf(kButton);
    host.journal().clear();
    click(button);

    const auto& entries = host.journal().entries();
    std::size_t queued = entries.size(), ran = entries.size(), issued = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (testkit::isCall(entries[i], host::Call::GameExecute) && queued == entries.size()) queued = i;
        if (testkit::isCall(entries[i], host::Call::Execute) && ran == entries.size()) ran = i;
        if (testkit::isCall(entries[i], host::Call::CvarManagerExecuteCommand)) issued = i;
    }
    EXPECT_EQ(ops(host::Call::GameExecute).size(), 1u);
    ASSERT_EQ(ops(host::Call::CvarManagerExecuteCommand).size(), 1u);
    EXPECT_EQ(testkit::argText(ops(host::Call::CvarManagerExecuteCommand)[0], 0), "beginVandrel");
    EXPECT_LT(queued, ran) << "the command ran inside the page's frame";
    EXPECT_LT(ran, issued);
    EXPECT_EQ(consoleLinesStartingWith("******Starting vandrel*******"), 1);
}

class EveryPageRow : public PageRows, public ::testing::WithParamInterface<Row> {};

TEST_P(EveryPageRow, ShowsItsTooltipWhileHovered) {
    const Row& row = GetParam();
    frame();
    const ImVec2 at = centreOf(row->label);
    hover(at);
    hover(at);  // a tooltip shows from the second hovered frame
    const auto shown = tooltipTexts();
    if (row->tooltip == nullptr) {
        EXPECT_THAT(shown, IsEmpty());
        return;
    }
    // Blanks at the end leave no glyphs.
    std::string expected = row->tooltip;
    while (!expected.empty() && expected.back() == ' ') expected.pop_back();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, expected);
}

TEST_P(EveryPageRow, AMissingVariableEndsThePageThere) {
    const Row& row = GetParam();
    ASSERT_TRUE(host.console().removeCvar(row->name));
    host.journal().clear();
    frame();
    EXPECT_EQ(pageLabels(), pageUpTo(row->pagePlace));
    std::vector<std::string> lookedUp;
    for (const auto& entry : ops(host::Call::CvarManagerGetCvar)) lookedUp.push_back(testkit::argText(entry, 0));
    std::vector<std::string> expected;
    for (std::size_t place = 0; place <= row->pagePlace; ++place) {
        expected.push_back(drill::kConsoleVariables[drill::kPageOrder[place]].name);
    }
    EXPECT_EQ(lookedUp, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryPageRow, ::testing::ValuesIn(pageRows()), nameOf);

class EveryCheckbox : public PageRows, public ::testing::WithParamInterface<Row> {};

TEST_P(EveryCheckbox, AClickSetsItsVariableAndNoOtherSwitch) {
    const Row& row = GetParam();
    frame();
    const ImVec2 box = centreOf(row->label);
    const bool before = boolValueOf(row->name);
    host.journal().clear();

    click(box);
    EXPECT_THAT(writtenTo(row->name), ElementsAre(before ? 0 : 1));
    EXPECT_EQ(boolValueOf(row->name), !before);
    click(box);
    EXPECT_THAT(writtenTo(row->name), ElementsAre(before ? 0 : 1, before ? 1 : 0));
    EXPECT_EQ(boolValueOf(row->name), before);

    for (const Row& other : pageRowsWith(PageControl::Checkbox)) {
        if (other.variable == row.variable) continue;
        EXPECT_THAT(writtenTo(other->name), IsEmpty()) << other->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryCheckbox, ::testing::ValuesIn(pageRowsWith(PageControl::Checkbox)), nameOf);

class EverySlider : public PageRows, public ::testing::WithParamInterface<Row> {};

TEST_P(EverySlider, WritesBackEveryFrameAndADragToEitherEndWritesThatEnd) {
    const Row& row = GetParam();
    frame();
    const float y = centreOf(row->label).y;
    const float left = sliderLeft();
    const float right = sliderRight(*row.variable);
    const int start = intValueOf(row->name);
    host.journal().clear();

    // Untouched: the value it shows, written back on each frame.
    frame();
    frame();
    EXPECT_THAT(writtenTo(row->name), ElementsAre(start, start));

    // Pressed inside the frame, dragged past its right end, released.
    frame({ImVec2(left + 2.0f, y), false});
    frame({ImVec2(left + 2.0f, y), true});
    frame({ImVec2(right + 2.0f, y), true});
    frame({ImVec2(right + 2.0f, y), false});
    EXPECT_EQ(writtenTo(row->name).back(), row->sliderMax);
    EXPECT_EQ(intValueOf(row->name), row->sliderMax);

    // And past its left end.
    frame({ImVec2(right - 2.0f, y), false});
    frame({ImVec2(right - 2.0f, y), true});
    frame({ImVec2(left - 4.0f, y), true});
    frame({ImVec2(left - 4.0f, y), false});
    EXPECT_EQ(writtenTo(row->name).back(), row->sliderMin);
    EXPECT_EQ(intValueOf(row->name), row->sliderMin);
    EXPECT_EQ(writtenTo(row->name).size(), 10u) << "one write a frame";
}

INSTANTIATE_TEST_SUITE_P(Rows, EverySlider, ::testing::ValuesIn(pageRowsWith(PageControl::Slider)), nameOf);

}  // namespace
}  // namespace settings_test
