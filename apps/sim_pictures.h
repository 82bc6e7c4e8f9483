#pragma once

// The pictures --hud-png and --settings-png ask for: the HUD as the last
// frame drew it, over the keeper's view, and the plugin's settings page.
// The renderer module is opened before the drill, and only when a picture
// is asked for; the pictures are rendered at the end of the drill with the
// plugin still loaded, and encoded when they are written with the other
// outputs. A build without the software renderer has neither option, and
// takes none.

#include <functional>
#include <string>
#include <vector>

#include "apps/sim_options.h"
#include "host/host.h"
#include "host/loader.h"
#include "host/ui/picture_renderer.h"

struct TakenPicture {
    std::string target;
    std::function<std::string()> png;  // the file's bytes; may throw
};

struct EndPictures {
    std::vector<TakenPicture> taken;  // in the order they are written
    std::string error;                // why the rest could not be rendered; empty: none failed
};

// The renderer the options' pictures need, or null when they ask for none.
// Throws std::runtime_error, naming the option, when it cannot be loaded.
const host::ui::PictureRenderer* pictureRendererFor(const CliOptions& options);

// `renderer` is pictureRendererFor(options).
EndPictures takePictures(const CliOptions& options, const host::ui::PictureRenderer* renderer, host::Host& host,
                         host::LoadedPlugin* plugin);
