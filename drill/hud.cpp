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
    canvas.DrawString("Score: " + std::to_string(score), kTextScale, kTextScale, true, false);
    canvas.SetPosition(Vector2F{0.0f, 100.0f});
    canvas.DrawString("Saves/Attempts: " + std::to_string(saves) + "/" + std::to_string(attempts), kTextScale,
                      kTextScale, true, false);
    canvas.SetPosition(Vector2F{0.0f, 200.0f});
    if (attempts >= kShotsPerRun) canvas.DrawString("Drill Completed", kTextScale, kTextScale, true, false);
}
