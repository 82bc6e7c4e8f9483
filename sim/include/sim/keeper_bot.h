#pragma once

// The keeper: a bot that drives the player's car the way a player would,
// through the vehicle input, to get in the way of each shot.
//
// It notices a shot when the ball starts flying at the defended goal, waits
// out a reaction delay, then reads the ball's flight (with a misjudgement of
// where it will come down that shrinks with skill), picks the point of the
// flight it can reach with the most time to spare, drives there with a
// limited acceleration and top speed, and jumps (twice for high balls) so
// that the car's roof meets the ball. Between shots it goes back to the
// middle of the goal line.
//
// A shot that got away (fired, not yet counted and untouched, with the ball
// in front of the goal line and either stopped or not coming at the goal)
// ends only with a touch or a goal, so the bot then drives to the ball and
// touches it, jumping for a ball in the air, as a player would to get on with
// the drill; the drill counts that touch as a save.
//
// Its randomness comes from its own generator; it never touches the C
// library's rand().

#include <cstdint>
#include <random>

#include "host/world.h"
#include "sim/bot_view.h"
#include "sim/keeper_plan.h"
#include "trovekmod/value_types.h"

namespace sim {

class Physics;

// The view of the player's car and the ball in `world` at `seconds`.
BotView botView(const host::World& world, const Physics& physics, double seconds);

// A shot that got away: fired, not yet counted and untouched, with the ball
// in front of the goal line and either stopped or not coming at the goal. It
// ends only with a touch (counted as a save, "cleared") or a goal, whoever
// keeps goal.
bool shotGotAway(const BotView& view);

class KeeperBot {
public:
    // skill 0..1: 0 reacts late, moves slowly and misjudges by a lot; 1 is
    // quick and exact.
    KeeperBot(double skill, std::uint64_t seed);

    ControllerInput decide(const BotView& view);

    double skill() const { return skill_; }
    // Driving to a shot that got away, to touch it.
    bool clearing() const { return mode_ == Mode::Clearing; }

private:
    enum class Mode { Guard, Reacting, Chasing, Clearing };

    ControllerInput choose(const BotView& view);
    double uniform();  // [0, 1)
    bool shotComing(const BotView& view) const;
    ControllerInput clear(const BotView& view) const;
    ControllerInput driveTo(const BotView& view, double x, double y) const;

    double skill_;
    double reactionBase_;
    double accel_;
    double topSpeed_;
    double misjudgement_;
    std::mt19937_64 rng_;

    Mode mode_ = Mode::Guard;
    double reactAt_ = 0.0;
    double errorX_ = 0.0, errorZ_ = 0.0;
    MeetingPlan plan_{};
    bool jumping_ = false;
    bool lastJump_ = false;
};

}  // namespace sim
