#pragma once

// Symbol visibility for the two libraries that meet at the host boundary:
//  - SDK_API marks what the pluginsdk library defines (the wrapper operations);
//  - PLUGIN_EXPORT marks what a plugin library exports to the host.
#if defined(_WIN32)
#  if defined(PLUGINSDK_BUILD)
#    define SDK_API __declspec(dllexport)
#  else
#    define SDK_API __declspec(dllimport)
#  endif
#  define PLUGIN_EXPORT __declspec(dllexport)
#else
#  define SDK_API __attribute__((visibility("default")))
#  define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

#define PLUGIN_EXPORT_C extern "C" PLUGIN_EXPORT
