#pragma once

// What the drill's HUD draws, and where: three lines of text on the host's
// canvas, in one colour and scale. A host reads these texts as the drill's
// public record; the simulator reads them with a spelling of its own
// (sim/hud_text.h), which a test keeps in step with this one.

#include "trovekmod/value_types.h"

namespace drill {

inline constexpr char kHudScorePrefix[] = "Score: ";            // then the score
inline constexpr char kHudCountsPrefix[] = "Saves/Attempts: ";  // then saves, kHudCountsSeparator, attempts
inline constexpr char kHudCountsSeparator[] = "/";
inline constexpr char kHudCompleted[] = "Drill Completed";      // once the run's last shot is counted

inline constexpr LinearColor kHudColor{255.0f, 255.0f, 0.0f, 255.0f};
inline constexpr float kHudScale = 5.0f;
inline constexpr Vector2F kHudScoreAt{0.0f, 0.0f};
inline constexpr Vector2F kHudCountsAt{0.0f, 100.0f};
inline constexpr Vector2F kHudCompletedAt{0.0f, 200.0f};

}  // namespace drill
