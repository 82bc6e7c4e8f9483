// A session taken back and played on from there with the same actions is
// the session it was: its trace is the one it would have written, but for
// the rewind line marking where it rejoined (and so the end line's digest,
// which is taken again), and its page is the same, frame for frame. A
// fixture plays a recorded default drill's actions as a person's, with
// private copies of the library as the window loads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/program.h"
#include "sim/drill_session.h"
#include "sim/library_copies.h"
#include "sim/recorded_run.h"
#include "sim/replay_recorder.h"
#include "sim/session_timeline.h"
#include "sim/trace_writer.h"

namespace {

// What one session leaves behind: its trace's lines and its page's frames.
struct Played {
    std::vector<std::string> lines;
    std::vector<std::int32_t> ball;
    std::vector<std::int32_t> drawingOfFrame;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

class SessionTimelineTest : public ::testing::Test {
protected:
    // A bot's default drill (seed 2), recorded: its actions are the person's.
    void SetUp() override {
        const std::string path = testkit::freshDir("session-timeline") + "/recording.jsonl";
        sim::SimSettings settings;
        settings.pluginPath = VANDREL_PLUGIN_PATH;
        settings.seed = 2;
        sim::TraceWriter trace(path);
        {
            sim::DrillSession session(settings, {}, &trace);
            session.startDrill();
            while (!session.over()) session.stepFrame();
            session.finish();
        }
        ASSERT_TRUE(trace.commit());
        recording_.emplace(sim::readRecordedRun(path));
    }

    // The recording's frames as a person's, taken back to `rewindTo` (when
    // given) once `rewindAt` frames are played, then played on to the end.
    Played play(const std::string& name, std::int64_t rewindAt = -1, std::int64_t rewindTo = -1) {
        const std::string path = testkit::freshDir("session-timeline-" + name) + "/trace.jsonl";
        sim::SimSettings settings;
        settings.pluginPath = VANDREL_PLUGIN_PATH;
        recording_->applyTo(settings);
        sim::LibraryCopies libraries(settings.pluginPath);
        settings.libraries = &libraries;
        sim::ReplayRecorder page;
        sim::TraceWriter trace(path);
        {
            sim::SessionTimeline timeline(settings, {}, &trace, nullptr);
            timeline.listen({[&page](std::int64_t kept) { page.keepFrames(kept); },
                             [&page](sim::DrillSession& again) { page.frame(again.world(), again.canvas()); }});
            timeline.startDrill();
            std::optional<sim::RecordedActions> actions(std::in_place, *recording_);
            bool rewound = false;
            while (timeline.session().frame() < recording_->frames) {
                if (!rewound && timeline.session().frame() == rewindAt) {
                    timeline.rewindTo(rewindTo, sim::SessionTimeline::Build::Same);
                    rewound = true;
                    actions.emplace(*recording_);
                    // The actions again from the start, handed on up to where it rejoined.
                    for (std::int64_t f = 0; f < timeline.session().frame(); ++f) actions->at(f);
                }
                timeline.stepFrame(actions->at(timeline.session().frame()));
                page.frame(timeline.session().world(), timeline.session().canvas());
            }
            timeline.session().finish();
        }
        EXPECT_TRUE(trace.commit()) << trace.error();
        // The trace is whole and unedited by its own end line.
        EXPECT_NO_THROW(sim::readRecordedRun(path));
        return {linesOf(testkit::readFile(path)), page.ball(), page.drawingOfFrame()};
    }

    std::optional<sim::RecordedRun> recording_;
};

TEST_F(SessionTimelineTest, TakenBackAndPlayedOnTheSameItIsTheSameSessionWithItsRewindMarked) {
    const Played straight = play("straight");
    ASSERT_GT(straight.lines.size(), 1000u);
    struct Case {
        const char* name;
        double at, to;  // of the recording's frames
    };
    for (const Case& c : {Case{"mid-drill", 0.6, 0.3}, Case{"to-the-start", 0.2, 0.0}, Case{"one-frame", 0.5, 0.5}}) {
        SCOPED_TRACE(c.name);
        const auto at = static_cast<std::int64_t>(static_cast<double>(recording_->frames) * c.at);
        const auto to = static_cast<std::int64_t>(static_cast<double>(recording_->frames) * c.to);
        const Played rewound = play(c.name, at, to);

        // One line more, the rewind's; the end lines differ by their digest only.
        ASSERT_EQ(rewound.lines.size(), straight.lines.size() + 1);
        std::vector<std::string> unmarked;
        int marks = 0;
        for (const std::string& line : rewound.lines) {
            if (line.find("\"sim\":\"rewind\",\"from\":" + std::to_string(at) + "}") != std::string::npos) {
                ++marks;
                continue;
            }
            unmarked.push_back(line);
        }
        EXPECT_EQ(marks, 1);
        ASSERT_EQ(unmarked.size(), straight.lines.size());
        for (std::size_t i = 0; i + 1 < unmarked.size(); ++i) ASSERT_EQ(unmarked[i], straight.lines[i]) << "line " << i + 1;
        EXPECT_EQ(rewound.ball, straight.ball);
        EXPECT_EQ(rewound.drawingOfFrame, straight.drawingOfFrame);
    }
}

}  // namespace
