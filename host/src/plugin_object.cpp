// Creating the plugin object through getPlugin and releasing it through deleteMe.
#include "host/plugin_object.h"

#include <stdexcept>

namespace host {

PluginObject::PluginObject(Host& host, GetPluginFunction getPlugin, DeleteMeFunction deleteMe)
    : host_(host), getPlugin_(getPlugin), deleteMe_(deleteMe) {
    if (getPlugin_ == nullptr || deleteMe_ == nullptr) throw std::invalid_argument("PluginObject needs getPlugin and deleteMe");
}

PluginObject::~PluginObject() { release(); }

void PluginObject::create() {
    if (!tryCreate()) throw std::runtime_error("getPlugin returned no plugin object");
}

// An object already held counts as success, without a second getPlugin or onLoad. A null pointer
// or an empty handle gives false and leaves share_ empty.
bool PluginObject::tryCreate() {
    if (share_) return true;
    PluginHandle* instance = getPlugin_();
    if (instance == nullptr || !*instance) return false;
    share_ = *instance;
    // Both wrappers are set before onLoad runs, so the plugin can use them from there on.
    share_->cvarManagerWrapper = host_.cvarManager();
    share_->gameWrapper = host_.game();
    host_.callPlugin(Call::Load, {}, [&] { share_->onLoad(); });
    return true;
}

// onUnload needs the live object, so it runs first; this share is then dropped before deleteMe_. A
// repeated call, such as the destructor's after an explicit release, returns at once.
void PluginObject::release() {
    if (!share_) return;
    host_.callPlugin(Call::Unload, {}, [&] { share_->onUnload(); });
    share_.reset();
    deleteMe_();
}

TrovekMod::Plugin::PluginSettingsWindow* PluginObject::settingsWindow() const {
    return dynamic_cast<TrovekMod::Plugin::PluginSettingsWindow*>(share_.get());
}

}  // namespace host
