// The score overlay.
#include <string>

#include "drill/engine.h"
#include "drill/hud_layout.h"

// Draws the run's score and its saves over attempts, reading the run without changing it; the
// colour is set once for all the text, the position before each string.
void VandrelEngine::drawHud(CanvasWrapper canvas) {
    using namespace drill;
    canvas.SetColor(kHudColor);
    canvas.SetPosition(kHudScoreAt);
    canvas.DrawString(kHudScorePrefix + std::to_string(run_.score), kHudScale, kHudScale, true, false);
    canvas.SetPosition(kHudCountsAt);
    canvas.DrawString(kHudCountsPrefix + std::to_string(run_.saves) + kHudCountsSeparator + std::to_string(run_.attempts),
                      kHudScale, kHudScale, true, false);
    canvas.SetPosition(kHudCompletedAt);
    // At 50 shots per run, 49 attempts draw nothing here.
    if (run_.attempts >= kShotsPerRun) canvas.DrawString(kHudCompleted, kHudScale, kHudScale, true, false);
}
