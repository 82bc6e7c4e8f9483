#pragma once

// vandrel-sim --list-keys: the keys of --play (play/keys.h) as the Markdown
// table the README quotes, so the docs' table comes from the table the
// window binds.

#include <cstdio>

// Prints the table; 0, or 1 when it could not be written (said on the
// standard error).
int listKeys(std::FILE* out);
