// vandrel-sim --list-keys: the play window's keys printed as a Markdown table.
#include "apps/key_list.h"

#include "apps/program_messages.h"
#include "play/keys.h"

int listKeys(std::FILE* out) { return printListing("vandrel-sim", "--list-keys", play::keysMarkdown(), out); }
