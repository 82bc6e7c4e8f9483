// A plugin library made for another host API build.
#include "trovekmod/plugin.h"

namespace {
PluginHandle instance;
}

PLUGIN_EXPORT_C PluginHandle* getPlugin() { return &instance; }
PLUGIN_EXPORT_C void deleteMe() {}
PLUGIN_EXPORT_C const PluginDescriptor exports = {94, __FILE__, "Old", "old", "0.1", 1, &getPlugin, &deleteMe};
