// The HUD as the host's canvas recorded it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using testkit::opNames;
using testkit::opsNamed;

// Draws the HUD on the host's canvas and compares the recorded texts, colors and positions with
// the run state. A run must be started first, since the start registers the drawable; tests then
// set the figures and ask for a draw without playing shots. The score and the saves are drawn as
// long as the HUD is registered, and a third line is added once the attempts reach fifty.
class Hud : public testkit::EngineTest {
protected:
    std::vector<std::string> drawnTexts() {
        std::vector<std::string> texts;
        for (const auto& text : host.canvas().texts) texts.push_back(text.text);
        return texts;
    }
};

TEST_F(Hud, DrawsScoreAndSavesInYellowAtTheirLines) {
    engine->startDrill();
    // Three different numbers, so that a swapped figure shows up in the text.
    arrange([&](RunState& run) {
        run.score = 153;
        run.saves = 3;
        run.attempts = 7;
    });
    host.journal().clear();
    host.drawables().draw();
    EXPECT_THAT(drawnTexts(), ElementsAre("Score: 153", "Saves/Attempts: 3/7"));
    const LinearColor yellow{255.0f, 255.0f, 0.0f, 255.0f};
    for (const auto& text : host.canvas().texts) {
        EXPECT_EQ(text.color, yellow);
        EXPECT_EQ(text.xScale, 5.0f);
        EXPECT_EQ(text.yScale, 5.0f);
        EXPECT_TRUE(text.dropShadow);
        EXPECT_FALSE(text.wrapText);
    }
    EXPECT_EQ(host.canvas().texts[0].position, (Vector2F{0.0f, 0.0f}));
    EXPECT_EQ(host.canvas().texts[1].position, (Vector2F{0.0f, 100.0f}));
    // The color is set once and holds for all the lines. The position moves down by 100 after each
    // text, so the third one is set even though no completion line follows here.
    EXPECT_THAT(opNames(journal(), "canvas"),
                ElementsAre("CanvasWrapper::SetColor", "CanvasWrapper::SetPosition", "CanvasWrapper::DrawString",
                            "CanvasWrapper::SetPosition", "CanvasWrapper::DrawString",
                            "CanvasWrapper::SetPosition"));
    EXPECT_EQ(std::get<Vector2F>(opsNamed(journal(), host::Call::CanvasSetPosition)[2].args[0]),
              (Vector2F{0.0f, 200.0f}));
}

TEST_F(Hud, RightAfterAStartShowsZeroes) {
    // Left at fifty, the attempts would bring up the completion line as well, so this also shows
    // that the start clears the old figures before the first draw.
    arrange([&](RunState& run) { run.attempts = 50; });
    engine->startDrill();
    host.drawables().draw();
    EXPECT_THAT(drawnTexts(), ElementsAre("Score: 0", "Saves/Attempts: 0/0"));
}

TEST_F(Hud, CompletionLineAppearsFromTheFiftiethAttempt) {
    struct Case {
        int attempts;
        bool completed;
    };
    engine->startDrill();
    // 51 shows that the line depends on at least fifty attempts and not on exactly fifty.
    for (const Case c : {Case{49, false}, Case{50, true}, Case{51, true}}) {
        arrange([&](RunState& run) { run.attempts = c.attempts; });
        host.drawables().draw();
        // Each draw begins with an empty canvas; if texts piled up, the second pass would find
        // five and not three.
        ASSERT_EQ(host.canvas().texts.size(), c.completed ? 3u : 2u) << c.attempts;
        if (c.completed) {
            EXPECT_EQ(host.canvas().texts[2].text, "Drill Completed");
            EXPECT_EQ(host.canvas().texts[2].position, (Vector2F{0.0f, 200.0f}));
        }
    }
}

TEST_F(Hud, NegativeNumbersKeepTheirSign) {
    engine->startDrill();
    arrange([&](RunState& run) {
        run.score = -5;
        run.saves = -1;
        run.attempts = 2;
    });
    host.drawables().draw();
    EXPECT_THAT(drawnTexts(), ElementsAre("Score: -5", "Saves/Attempts: -1/2"));
}

TEST_F(Hud, GoesAwayOnlyWhenTheDrillIsExited) {
    engine->startDrill();
    arrange([&](RunState& run) {
        run.attempts = 50;
        run.phase = ShotPhase::Reset;
    });
    // A frame runs the tick and the draw. This tick meets fifty attempts in Reset and ends the
    // run, and the frame after it must still show all three lines.
    host.frame();
    ASSERT_FALSE(run().running);
    host.frame();
    EXPECT_EQ(host.canvas().texts.size(), 3u);
    host.console().execute("exitVandrel");  // no notifier in-process: nothing happens
    engine->endDrill();
    // The canvas keeps the last drawn texts until another frame, so the removal shows only after
    // this one.
    host.frame();
    EXPECT_TRUE(host.canvas().texts.empty());
}

}  // namespace
