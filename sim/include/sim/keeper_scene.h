#pragma once

// What the arena, the car and the ball look like, described once in world
// space with their colours: the HUD picture (keeper_view.cpp) projects it
// through the keeper's camera, and the replay page gets it as JSON (its
// replay-scene element, replay_page.h) and draws its three views from it.
// Built from sim/field.h's numbers; neither renderer keeps an arena or a
// colour of its own. The sky and the pitch are the game view's own
// (host/game_view.h), which the host's renderers clear to and lay without a
// scene.

#include <array>
#include <vector>

#include "trovekmod/value_types.h"

namespace sim {

// The views that draw a shape, as bits: the keeper's eye (the HUD picture
// and the page's keeper view), and the page's top-down and side views.
enum SceneView : unsigned {
    kKeeperEyeView = 1u << 0,
    kTopDownView = 1u << 1,
    kSideOnView = 1u << 2,
    kEveryView = kKeeperEyeView | kTopDownView | kSideOnView,
};

struct SceneShape {
    enum class Kind { Polygon, Line };
    const char* what;
    Kind kind;
    std::vector<Vector> points;  // a polygon's corners in order, a line's two ends
    float width;                 // a line's, in pixels; 1 for a polygon
    LinearColor color;           // 0 to 255 a channel
    unsigned views;              // SceneView bits
    // A floor patch that starts behind the keeper's eye (the eye stands
    // inside the goal, and a corner behind it does not project): in the
    // keeper's view every corner's Y is raised to at least the eye's Y plus
    // kNearestDepth plus 1, so the patch starts just in front of the eye.
    bool keptInFrontOfEye;
};

// A face of the car's box by corner index (carCorners in keeper_view.h),
// wound so that (c1 - c0) x (c2 - c0) points out of the box. A renderer
// draws only the faces turned to its viewer, (that normal) . (viewer - c0)
// > 0: on a box they never overlap, so their order does not matter and no
// edge is drawn between them.
struct CarFace {
    const char* what;
    std::array<int, 4> corners;
    LinearColor color;
};

// The face's outward normal, not of unit length: (c1 - c0) x (c2 - c0) of
// the car's corners (carCorners in keeper_view.h). The face is turned to a
// viewer at V when normal . (V - c0) > 0.
std::array<double, 3> outwardNormal(const std::array<Vector, 8>& corners, const CarFace& face);

struct KeeperScene {
    LinearColor sky;                // host::kViewSky, behind it all: the page's backdrop, what the host's renderers clear to
    std::vector<SceneShape> arena;  // in drawing order, back to front
    std::array<CarFace, 6> carFaces;
    LinearColor ball;
};

const KeeperScene& keeperScene();

}  // namespace sim
