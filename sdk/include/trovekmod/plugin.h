#pragma once

// The plugin interface a host library loads: the base classes a plugin
// implements and the record it exports under the name `exports`.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "trovekmod/export.h"
#include "trovekmod/wrappers.h"

namespace TrovekMod::Plugin {

// Exported from every plugin library (it is compiled into the plugin), so the
// class is declared for export; it deliberately has no virtual destructor.
class PLUGIN_EXPORT TrovekModPlugin {
public:
    TrovekModPlugin();
    TrovekModPlugin(const TrovekModPlugin&);
    TrovekModPlugin(TrovekModPlugin&&);
    ~TrovekModPlugin();
    TrovekModPlugin& operator=(const TrovekModPlugin&);
    TrovekModPlugin& operator=(TrovekModPlugin&&);

    virtual void onLoad();
    virtual void onUnload();

    std::shared_ptr<CVarManagerWrapper> cvarManagerWrapper;
    std::shared_ptr<GameWrapper> gameWrapper;
};

class PluginSettingsWindow {
public:
    virtual ~PluginSettingsWindow() = default;
    virtual void DrawSettings() = 0;
    virtual std::string GetSettingsTitle() = 0;
    virtual void AttachUiContext(std::uintptr_t context) = 0;
};

}  // namespace TrovekMod::Plugin

// The host API build this SDK describes; the loader refuses any other.
inline constexpr std::int32_t kPluginApiBuild = 95;

enum PluginType : std::int32_t { PLUGINTYPE_FREEPLAY = 1 };

using PluginHandle = std::shared_ptr<TrovekMod::Plugin::TrovekModPlugin>;
using GetPluginFunction = PluginHandle* (*)();
using DeleteMeFunction = void (*)();

struct PluginDescriptor {
    std::int32_t apiBuild;
    const char* sourceFile;
    const char* className;
    const char* description;
    const char* version;
    std::int32_t pluginType;
    GetPluginFunction getPluginFn;
    DeleteMeFunction deleteMeFn;
};
static_assert(sizeof(PluginDescriptor) == 64);
static_assert(offsetof(PluginDescriptor, apiBuild) == 0);
static_assert(offsetof(PluginDescriptor, sourceFile) == 8);
static_assert(offsetof(PluginDescriptor, className) == 16);
static_assert(offsetof(PluginDescriptor, description) == 24);
static_assert(offsetof(PluginDescriptor, version) == 32);
static_assert(offsetof(PluginDescriptor, pluginType) == 40);
static_assert(offsetof(PluginDescriptor, getPluginFn) == 48);
static_assert(offsetof(PluginDescriptor, deleteMeFn) == 56);

// Names of the symbols every plugin library exports.
inline constexpr const char* kExportsSymbol = "exports";
inline constexpr const char* kGetPluginSymbol = "getPlugin";
inline constexpr const char* kDeleteMeSymbol = "deleteMe";
