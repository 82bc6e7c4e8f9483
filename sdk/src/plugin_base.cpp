// The plugin base class lives in every plugin library (and in the host, which
// needs its type information to find a plugin's settings window).
#include "trovekmod/plugin.h"

namespace TrovekMod::Plugin {

TrovekModPlugin::TrovekModPlugin() = default;
TrovekModPlugin::TrovekModPlugin(const TrovekModPlugin&) = default;
TrovekModPlugin::TrovekModPlugin(TrovekModPlugin&&) = default;
TrovekModPlugin::~TrovekModPlugin() = default;
TrovekModPlugin& TrovekModPlugin::operator=(const TrovekModPlugin&) = default;
TrovekModPlugin& TrovekModPlugin::operator=(TrovekModPlugin&&) = default;

void TrovekModPlugin::onLoad() {}
void TrovekModPlugin::onUnload() {}

}  // namespace TrovekMod::Plugin
