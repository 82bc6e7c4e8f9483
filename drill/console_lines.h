#pragma once

// The lines the drill writes to the host console that hosts and tools read:
// a run's start, each shot's planned speed, each new difficulty factor. The
// simulator spells the speed line's prefix its own way (sim/shot_log.h),
// which a test keeps in step with this one.

namespace drill {

inline constexpr char kStartLine[] = "******Starting vandrel*******";
inline constexpr char kSpeedLinePrefix[] = "SPEED == ";          // then the shot's speed
inline constexpr char kDifficultyLinePrefix[] = "Difficulty: ";  // then the factor, "%f"

}  // namespace drill
