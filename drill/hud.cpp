// The score overlay.
#include <string>

#include "engine.h"

namespace {
inline constexpr LinearColor kTextColor{255.0f, 255.0f, 0.0f, 255.0f};
inline constexpr float kTextScale = 5.0f;
}  // namespace

void VandrelEngine::drawHud(CanvasWrapper canvas) {
    canvas.SetColor(kTextColor);
    canvas.SetPosition(Vector2F{0.0f, 0.0f});
    canvas.DrawString("Score: " + std::to_string(run_.score), kTextScale, kTextScale, true, false);
    canvas.SetPosition(Vector2F{0.0f, 100.0f});
    canvas.DrawString("Saves/Attempts: " + std::to_string(run_.saves) + "/" + std::to_string(run_.attempts), kTextScale,
                      kTextScale, true, false);
    canvas.SetPosition(Vector2F{0.0f, 200.0f});
    if (run_.attempts >= kShotsPerRun) canvas.DrawString("Drill Completed", kTextScale, kTextScale, true, false);
}
