#pragma once

// Headless pictures of what the host shows: the settings screen and the HUD
// that a plugin drew on the canvas. Rendered in software (OSMesa) through
// Dear ImGui's OpenGL2 renderer, written as PNG.

#include <string>
#include <vector>

#include "host/game_view.h"
#include "host/objects.h"
#include "host/ui/image.h"
#include "host/ui/settings_screen.h"

namespace host::ui {

// The PNG file's bytes; throws for an image that is not whole.
std::string encodePng(const Image& image);
// Throws std::runtime_error when the file cannot be written.
void writePng(const Image& image, const std::string& path);

// Draws one frame of the screen (a full frame: the page runs, the Execute
// queue after it) and renders that frame.
Image renderSettings(SettingsScreen& screen, Pointer pointer = {});
void writeSettingsPng(SettingsScreen& screen, const std::string& path);

// The game view the HUD is drawn over. Canvas positions are its pixels,
// colour members run from 0 to 255, and a text's scales multiply the
// 13-pixel base font.
struct HudView {
    int width = kGameViewWidth;
    int height = kGameViewHeight;
};

// What the canvas recorded in its last frame, over `scene` (the game view
// under the HUD, in the view's pixels), or over a plain backdrop of sky and
// pitch when there is none.
Image renderHud(const Canvas& canvas, HudView view = {}, const std::vector<ViewShape>& scene = {});
void writeHudPng(const Canvas& canvas, const std::string& path, HudView view = {});

}  // namespace host::ui
