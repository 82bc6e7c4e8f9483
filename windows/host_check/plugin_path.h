#pragma once

// Where the Windows checks find Vandrel.dll: beside their own program, whatever the current folder.

#include <string>

namespace host_check {

// Vandrel.dll is looked for beside this program, as a host looks in its own
// plugin folder; nothing depends on the current directory.
std::wstring pluginPath();
// In the ANSI code page, for LoadLibraryA (the host loader's call).
std::string pluginPathAnsi();

}  // namespace host_check
