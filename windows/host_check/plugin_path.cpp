// The running program's folder, read from Windows, and Vandrel.dll's path in it.
#include "plugin_path.h"

#include <windows.h>

#include <stdexcept>

namespace host_check {

// Asks Windows for the running program's full path, swaps the file name for the DLL's, and leaves
// pluginPathAnsi to convert that same result.
std::wstring pluginPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) throw std::runtime_error("GetModuleFileNameW failed");
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // A length equal to the buffer's size means the path was cut off, so the call is repeated
        // with twice the room: 260, then 520.
        path.resize(path.size() * 2);
    }
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"Vandrel.dll";
}

std::string pluginPathAnsi() {
    const std::wstring wide = pluginPath();
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow.data(), size, nullptr, nullptr);
    // Passing -1 made size count the terminating null, which the string must not keep as a
    // character.
    narrow.resize(static_cast<std::size_t>(size) - 1);
    return narrow;
}

}  // namespace host_check
