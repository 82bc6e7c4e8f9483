#pragma once

// The names a flat shape's kind goes by in the keeper scene's fixture
// (tests/sim/keeper_scene_shapes.json): what writes it and what reads it
// spell them alike, as the replay page does.

#include "host/game_view.h"

namespace testkit {

inline const char* shapeKindName(host::ViewShape::Kind kind) {
    switch (kind) {
        case host::ViewShape::Kind::Polygon: return "polygon";
        case host::ViewShape::Kind::Line: return "line";
        case host::ViewShape::Kind::Disc: return "disc";
    }
    return "?";
}

}  // namespace testkit
