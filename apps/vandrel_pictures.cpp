// vandrel-pictures: loads the plugin into the stand-in host and writes what a
// player would see, headlessly: the settings page, and the HUD at the end of
// a drill (every shot flies straight on, with nobody in goal) over the
// keeper's view of the goal.
// Its exit codes are a table of exit_codes.cpp, which --help prints.
#include <exception>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/exit_codes.h"
#include "apps/output_locks.h"
#include "apps/output_paths.h"
#include "apps/picture_renderer_module.h"
#include "apps/program_messages.h"
#include "apps/standard_streams.h"
#include "host/host.h"
#include "host/loader.h"
#include "host/ui/picture_renderer.h"
#include "kit/drill_run.h"
#include "sim/keeper_view.h"

namespace {

constexpr const char* kProgram = "vandrel-pictures";

void complain(const std::string& message) { ::complain(kProgram, message); }

// A bad command line: the message, then where the options are listed.
int refuseCommandLine(const std::string& message) {
    complain(message);
    std::cerr << "Run '" << kProgram << " --help' for the options.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardStreams();
    CLI::App app{"Writes pictures of the Vandrel plugin as the stand-in host shows it.", kProgram};
    std::string settingsPng;
    std::string hudPng;
    app.footer("Exit codes:\n" + exitCodesHelp(picturesExitCodes()));
    app.add_option("--settings-png", settingsPng, "write the settings page to this PNG file")->type_name("FILE");
    app.add_option("--hud-png", hudPng, "write the HUD at the end of a drill to this PNG file")->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);  // --help
        return refuseCommandLine(e.what());
    }
    if (settingsPng.empty() && hudPng.empty()) {
        return refuseCommandLine("nothing to do; give --settings-png FILE and/or --hud-png FILE");
    }

    std::vector<NamedOutput> pictures;
    if (!settingsPng.empty()) pictures.push_back({"--settings-png", settingsPng});
    if (!hudPng.empty()) pictures.push_back({"--hud-png", hudPng});
    const OutputPlan plan =
        planOutputs(pictures, {VANDREL_PLUGIN_PATH, "the plugin library that " + std::string(kProgram) + " loads"});
    if (!plan.refusal.empty()) {
        complain(plan.refusal);
        return plan.refusalCode;
    }
    OutputLocks locks;
    if (const LockRefusal refusal = locks.take(plan); !refusal.message.empty()) {
        complain(refusal.message);
        return refusal.code;
    }

    const host::ui::PictureRenderer* renderer = nullptr;
    try {
        renderer = &openPictureRenderer();
    } catch (const std::exception& e) {
        complain(pictures.front().option + ": " + e.what());
        return 1;
    }

    try {
        host::Host host;
        host::LoadedPlugin plugin(host, VANDREL_PLUGIN_PATH);
        // Opened before the drill, so a picture that cannot be written is
        // known before the work of making it.
        OpenOutputs outputs;
        if (std::string error = outputs.open(plan); !error.empty()) throw std::runtime_error(error);
        auto put = [&](const std::string& path, const host::ui::Image& image) {
            if (std::string error = outputs.put(path, renderer->png(image)); !error.empty()) {
                throw std::runtime_error(error);
            }
        };
        if (!settingsPng.empty()) {
            auto* page = plugin.settingsWindow();
            if (page == nullptr) throw std::runtime_error("the plugin has no settings page");
            put(settingsPng, renderer->settingsPage(host, *page));
        }
        if (!hudPng.empty()) {
            // Every shot flies straight on, with nobody in goal.
            host.console().execute("beginVandrel");
            testkit::ScriptedKeeper(host).playToCompletion();
            put(hudPng, renderer->hud(host.canvas(), sim::keeperView(host.world())));
        }
        plugin.unload();
        // A picture asked for and never made is this program's fault, not a success.
        for (const std::string& path : outputs.neverPut()) {
            throw std::runtime_error(quotedPath(path) + " was planned but never written (a fault of " + kProgram +
                                     "; please report it)");
        }
    } catch (const std::exception& e) {
        complain(e.what());
        return 1;
    }
    return 0;
}
