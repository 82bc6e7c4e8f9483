#pragma once

// How vandrel-sim and vandrel-pictures speak to the person who ran them:
// one line on the standard error, starting with the program's name, with
// every control character and every byte that is not UTF-8 escaped
// (host::escapeControls), so nothing a path or a command holds can drive
// the terminal or split the message. Never throws: with the standard error
// gone too there is no one to tell.

#include <cstdio>
#include <string>
#include <string_view>

void complain(std::string_view program, std::string_view message);

// A path as messages show it: in single quotes, its controls escaped.
std::string quotedPath(std::string_view path);

// A --list-* option's listing written to `out`: 0, or 1 with a message when
// it could not be written.
int printListing(std::string_view program, std::string_view option, const std::string& listing, std::FILE* out);
