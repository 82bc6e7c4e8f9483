#pragma once

// A module of the program's own (the picture renderer, the play window):
// found in the folder of the running program itself, never on the library
// search path, since the module that belongs with a program is the one built
// beside it; opened and kept until the program ends.

#include <string>

// `file` in the program's folder (as /proc/self/exe names it).
std::string besideProgram(const char* file);

// Opens the module at `path` and finds its entry point; throws
// std::runtime_error "cannot load the WHAT 'PATH': WHY", the file's fault
// (missing, not a regular file, cut short) or the dynamic linker's message
// (not a library, no entry point).
void* moduleEntry(const std::string& path, const char* entry, const char* what);
