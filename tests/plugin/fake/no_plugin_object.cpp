// A plugin library whose getPlugin hands out an empty plugin object.
#include "trovekmod/plugin.h"

namespace {
PluginHandle none;
}

PLUGIN_EXPORT_C PluginHandle* getPlugin() { return &none; }
PLUGIN_EXPORT_C void deleteMe() {}
PLUGIN_EXPORT_C const PluginDescriptor exports = {95, __FILE__, "Empty", "empty", "0.1", 1, &getPlugin, &deleteMe};
