// The keeper's plan for a shot, weighed latest first with points left out,
// against weighing every point of the flight in order: the same plan to the
// bit, over views of every kind the bot can meet and some it should not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "sim/keeper_bot.h"
#include "sim/keeper_plan.h"

namespace {

using sim::MeetingPlan;

// Every point in order, the latest of equals kept: the plan by definition.
MeetingPlan everyPoint(const sim::BotView& view, const sim::KeeperReach& reach) {
    using namespace sim;
    const double r = view.ballRadius;
    const Vector p = view.ballLocation, v = view.ballVelocity;
    MeetingPlan best;
    best.groundX = std::clamp(double{p.X}, double{-kGoalHalfWidth + kCarHalfWidth}, double{kGoalHalfWidth - kCarHalfWidth});
    best.groundY = kGuardY;
    double bestSlack = -std::numeric_limits<double>::infinity();
    const double yaw = view.carRotation.Yaw * (2.0 * std::numbers::pi / 65536.0);
    const double reachY = std::fabs(std::sin(yaw)) * kCarHalfLength + std::fabs(std::cos(yaw)) * kCarHalfWidth + 0.8 * r;
    for (double tau = kPlanStep; tau <= kPlanHorizon; tau += kPlanStep) {
        const double by = p.Y + v.Y * tau;
        const double bz = p.Z + v.Z * tau + 0.5 * kGravity * tau * tau;
        if (bz < r || by < kGoalLineY + kLineMargin) break;
        if (by > kGoalLineY + kFarthestOut) continue;
        const double bx = p.X + v.X * tau + reach.errorX;
        const double height = bz + reach.errorZ;
        const double lift = height - r > kCarHeight / 2.0 ? height - kCarHeight / 2.0 : 0.0;
        const double rise = riseSeconds(lift);
        const double carY = by - reachY;
        const double distance = std::hypot(bx - view.carLocation.X, carY - view.carLocation.Y);
        const double slack = tau - std::max(driveSeconds(distance, reach.accel, reach.topSpeed), rise);
        if (slack >= bestSlack) {
            bestSlack = slack;
            best.groundX = bx;
            best.groundY = carY;
            best.contactAt = view.seconds + tau;
            best.firstJumpAt = lift > 0.0 && std::isfinite(rise) ? best.contactAt - rise : -1.0;
            best.secondJumpAt = lift > kJumpRise && best.firstJumpAt >= 0.0 ? best.firstJumpAt + kJumpTop : -1.0;
        }
    }
    return best;
}

// Bit for bit, NaN included.
bool samePlan(const MeetingPlan& a, const MeetingPlan& b) {
    const double left[] = {a.groundX, a.groundY, a.contactAt, a.firstJumpAt, a.secondJumpAt};
    const double right[] = {b.groundX, b.groundY, b.contactAt, b.firstJumpAt, b.secondJumpAt};
    return std::memcmp(left, right, sizeof left) == 0;
}

class Views {
public:
    explicit Views(std::uint64_t seed) : rng_(seed) {}

    float in(double low, double high) { return static_cast<float>(std::uniform_real_distribution<double>(low, high)(rng_)); }

    // A shot at the goal from up the field, the car somewhere in or near it.
    sim::BotView shot() {
        sim::BotView view;
        view.seconds = in(0.0, 900.0);
        view.ballPresent = true;
        view.ballRadius = 91.25f;
        view.ballLocation = {in(-4000, 4000), in(-5150, 0), in(92, 2000)};
        // From a ball crawling at the goal to a rocket.
        const float pace = std::exp(in(std::log(0.02), 0.0));
        view.ballVelocity = {pace * in(-2500, 2500), pace * in(-6000, 300), in(-2000, 2000)};
        view.carLocation = {in(-2500, 2500), in(-5800, -3000), rng_() % 3 == 0 ? in(0, 400) : 0.0f};
        view.carRotation = {0, static_cast<int>(rng_() % 65536) - 32768, 0};
        return view;
    }

    sim::KeeperReach reach() {
        const double skill = in(0.0, 1.0);
        return {1000.0 + 1000.0 * skill, 900.0 + 1400.0 * skill, in(-300, 300), in(-180, 180)};
    }

    // The car already waiting, face on, where the flight passes at some
    // point: as a chase ends, the points around it within a whisker of each
    // other, which is where leaving points out could go wrong.
    void waitOnTheFlight(sim::BotView& view, const sim::KeeperReach& reach) {
        view.carRotation = {0, 16384, 0};
        view.carLocation.Z = 0.0f;
        const double tau = in(0.05, 1.5);
        const double reachY = sim::kCarHalfLength + 0.8 * view.ballRadius;
        view.carLocation.X = static_cast<float>(view.ballLocation.X + view.ballVelocity.X * tau + reach.errorX);
        view.carLocation.Y = static_cast<float>(view.ballLocation.Y + view.ballVelocity.Y * tau - reachY);
    }

private:
    std::mt19937_64 rng_;
};

TEST(KeeperPlan, IsTheOneEveryPointInOrderGivesForRandomShots) {
    Views views(20240611);
    int withJumps = 0, behindLine = 0;
    for (int i = 0; i < 40000; ++i) {
        sim::BotView view = views.shot();
        const sim::KeeperReach reach = views.reach();
        if (i % 2 == 1) views.waitOnTheFlight(view, reach);
        const MeetingPlan expected = everyPoint(view, reach);
        ASSERT_TRUE(samePlan(sim::planMeeting(view, reach), expected)) << "view " << i;
        withJumps += expected.firstJumpAt >= 0.0;
        behindLine += expected.groundY == sim::kGuardY;
    }
    // The table covers jumps and flights that never come within reach.
    EXPECT_GT(withJumps, 1000);
    EXPECT_GT(behindLine, 100);
}

// What leaving points out rests on: the jump a height needs, rounded as it
// is, never falls as the height grows and is never NaN, where its two jumps
// meet and where the second runs out included.
TEST(KeeperPlan, TheJumpANeedsNeverShrinksAsTheHeightGrows) {
    std::vector<double> heights;
    for (double h = -10.0; h <= 2.0 * sim::kJumpRise + 10.0; h += 0.37) heights.push_back(h);
    for (double edge : {0.0, sim::kJumpRise, 2.0 * sim::kJumpRise}) {
        double h = edge;
        for (int i = 0; i < 64; ++i) h = std::nextafter(h, -1.0);
        for (int i = 0; i < 128; ++i, h = std::nextafter(h, 1e9)) heights.push_back(h);
    }
    std::sort(heights.begin(), heights.end());
    double previous = sim::riseSeconds(heights.front());
    for (double h : heights) {
        const double rise = sim::riseSeconds(h);
        ASSERT_FALSE(std::isnan(rise)) << h;
        ASSERT_GE(rise, previous) << h;
        previous = rise;
    }
}

TEST(KeeperPlan, IsTheOneEveryPointInOrderGivesAtTheEdges) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vector ball, velocity, car;
    };
    const Case cases[] = {
        // Every point too high for two jumps: all equally hopeless, the latest kept.
        {"out of reach overhead", {0, -3000, 1900}, {0, -1500, 300}, {0, -5200, 0}},
        {"the car where the ball comes down", {0, -2500, 400}, {0, -1500, 0}, {0, -4871.5f, 0}},
        {"straight up, never at the goal", {0, -4500, 200}, {0, 0, 900}, {0, -5200, 0}},
        {"already past the line", {0, -5119, 100}, {0, -2000, 0}, {0, -5200, 0}},
        {"on the floor", {100, -3000, 91.25f}, {0, -2000, 0}, {0, -5200, 0}},
        {"a ball that is not a number", {kNaN, -3000, 300}, {0, -2000, 0}, {0, -5200, 0}},
        {"a height that is not a number", {0, -3000, kNaN}, {0, -2000, 0}, {0, -5200, 0}},
        {"an infinite speed", {0, -3000, 300}, {0, -kInf, 0}, {0, -5200, 0}},
        {"a car that is not a number", {0, -3000, 300}, {0, -2000, 0}, {kNaN, -5200, 0}},
    };
    for (const Case& c : cases) {
        sim::BotView view;
        view.seconds = 12.5;
        view.ballPresent = true;
        view.ballRadius = 91.25f;
        view.ballLocation = c.ball;
        view.ballVelocity = c.velocity;
        view.carLocation = c.car;
        view.carRotation = {0, 16384, 0};
        for (const sim::KeeperReach reach : {sim::KeeperReach{1000, 900, 0, 0}, sim::KeeperReach{2000, 2300, -150, 90}}) {
            EXPECT_TRUE(samePlan(sim::planMeeting(view, reach), everyPoint(view, reach))) << c.name;
        }
    }
}

}  // namespace
