// The worst plugin for the simulator's outputs and the host's tables: from
// "beginVandrel" on it draws texts never drawn before and logs long lines,
// every frame, and never completes a drill. Console variables set how much
// (their defaults: one new 4 kB text and four 4 kB lines a frame);
// flood_attempts > 0 also draws a HUD that counts that many shots at once;
// flood_new_cvars, flood_new_hooks and flood_new_drawables register that
// many new console variables, hooks (each on a function of its own) and
// drawables a frame.
#include <memory>
#include <string>
#include <vector>

#include "trovekmod/plugin.h"

namespace {

class Flood : public TrovekMod::Plugin::TrovekModPlugin {
public:
    void onLoad() override {
        cvarManagerWrapper->registerCvar("flood_texts", "1", "new texts drawn a frame");
        cvarManagerWrapper->registerCvar("flood_text_bytes", "4096", "bytes of each text");
        cvarManagerWrapper->registerCvar("flood_log_lines", "4", "lines logged a frame");
        cvarManagerWrapper->registerCvar("flood_log_bytes", "4096", "bytes of each line");
        cvarManagerWrapper->registerCvar("flood_attempts", "0", "shots the HUD counts, when more than 0");
        cvarManagerWrapper->registerCvar("flood_new_cvars", "0", "new console variables registered a frame");
        cvarManagerWrapper->registerCvar("flood_new_hooks", "0", "new hooks a frame");
        cvarManagerWrapper->registerCvar("flood_new_drawables", "0", "new drawables a frame");
        cvarManagerWrapper->registerNotifier(
            "beginVandrel", [this](std::vector<std::string>) { begin(); }, "Begin the flood", 4);
    }
    void onUnload() override { gameWrapper->UnregisterDrawables(); }

private:
    int setting(const char* name) { return cvarManagerWrapper->getCvar(name).getIntValue(); }

    // "frame N text M " and then filler up to `bytes`: no two alike.
    static std::string fresh(long long frame, int index, int bytes) {
        std::string text = "frame " + std::to_string(frame) + " text " + std::to_string(index) + " ";
        if (static_cast<int>(text.size()) < bytes) text.resize(static_cast<std::size_t>(bytes), 'x');
        return text;
    }

    void begin() {
        gameWrapper->RegisterDrawable([this](CanvasWrapper canvas) {
            ++frame_;
            const int texts = setting("flood_texts"), textBytes = setting("flood_text_bytes");
            for (int i = 0; i < texts; ++i) {
                canvas.SetPosition({10.0f, 20.0f + static_cast<float>(i % 40) * 16.0f});
                canvas.DrawString(fresh(frame_, i, textBytes), 1.0f, 1.0f, false, false);
            }
            if (const int attempts = setting("flood_attempts"); attempts > 0) {
                canvas.DrawString("Saves/Attempts: 0/" + std::to_string(attempts), 1.0f, 1.0f, false, false);
            }
            const int lines = setting("flood_log_lines"), lineBytes = setting("flood_log_bytes");
            for (int i = 0; i < lines; ++i) cvarManagerWrapper->log(fresh(frame_, i, lineBytes));
            registerMore();
        });
    }

    void registerMore() {
        for (int i = setting("flood_new_cvars"); i > 0; --i) {
            cvarManagerWrapper->registerCvar("flood_new_" + std::to_string(registered_++), "0", "one more");
        }
        for (int i = setting("flood_new_hooks"); i > 0; --i) {
            gameWrapper->HookEvent("Function Flood.Flood.Event" + std::to_string(registered_++), [](std::string) {});
        }
        for (int i = setting("flood_new_drawables"); i > 0; --i) gameWrapper->RegisterDrawable([](CanvasWrapper) {});
    }

    long long frame_ = 0;
    long long registered_ = 0;
};

PluginHandle instance;

}  // namespace

PLUGIN_EXPORT_C PluginHandle* getPlugin() {
    if (!instance) instance = std::make_shared<Flood>();
    return &instance;
}
PLUGIN_EXPORT_C void deleteMe() { instance.reset(); }
PLUGIN_EXPORT_C const PluginDescriptor exports = {kPluginApiBuild, __FILE__, "Flood", "flood", "0.1", PLUGINTYPE_FREEPLAY,
                                                 &getPlugin, &deleteMe};
