#pragma once

// Whether a file may be handed to dlopen. What the system loader would map
// is checked against the file first: a library cut short would otherwise be
// mapped past its end, and the first touch of the missing part kills the
// process (SIGBUS). Files that are not regular (a FIFO would block the open,
// a device never ends) are refused before they are opened. The host's loader
// checks a plugin so, and the programs their picture renderer.

#include <string>

namespace host {

#if !defined(_WIN32)
// Why the file at `path` may not be opened as a library ("it is a folder,
// not a regular file", "it is shorter than its program headers say (cut
// short?)", strerror's text), or empty when it may.
std::string checkLibraryFile(const std::string& path);
#endif

}  // namespace host
