#pragma once

// The pictures as a module of their own (vandrel-renderer.so, built beside
// the programs), which a program opens only when a picture is asked for.
//
// Why a module: the software renderer (OSMesa) maps LLVM and its libraries,
// and the dynamic linker relocating them took half of every run's start-up,
// pictures or not. A helper process would spare that too, but the settings
// page must be drawn by the very plugin object that ran the drill, with the
// console variables as the run left them; in the same process the module
// draws it where it is.
//
// The module exports one plain C function, kPictureRendererEntry, which
// returns its renderer for the interface version the caller was built with,
// or null for another: a module from another build is refused rather than
// called through a table it does not have. Everything that crosses is this
// header's: the host's own types, std::string, and exceptions of the
// standard library (std::exception and its kin), which name what failed.

#include <string>
#include <vector>

#include "host/game_view.h"
#include "host/host.h"
#include "host/objects.h"
#include "host/ui/image.h"
#include "trovekmod/plugin.h"

namespace host::ui {

// Changed with every change to PictureRenderer.
inline constexpr int kPictureRendererVersion = 1;

class PictureRenderer {
public:
    // The HUD the canvas recorded in its last frame, over `scene` (the game
    // view under it, in its pixels), in the default game view.
    virtual Image hud(const Canvas& canvas, const std::vector<ViewShape>& scene) const = 0;
    // The plugin's settings page, one frame of it in the host's settings
    // screen, as the host shows it.
    virtual Image settingsPage(Host& host, TrovekMod::Plugin::PluginSettingsWindow& page) const = 0;
    // The PNG file's bytes.
    virtual std::string png(const Image& image) const = 0;

protected:
    ~PictureRenderer() = default;
};

using PictureRendererEntry = const PictureRenderer* (*)(int version);
inline constexpr const char* kPictureRendererEntry = "vandrelPictureRenderer";
// The module's file name, in the folder of the program that opens it.
inline constexpr const char* kPictureRendererFile = "vandrel-renderer.so";

}  // namespace host::ui
