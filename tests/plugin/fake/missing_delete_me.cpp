// A plugin library without its release function.
#include "trovekmod/plugin.h"

namespace {
PluginHandle instance;
}

PLUGIN_EXPORT_C PluginHandle* getPlugin() { return &instance; }
PLUGIN_EXPORT_C const PluginDescriptor exports = {95, __FILE__, "Half", "half", "0.1", 1, &getPlugin, nullptr};
