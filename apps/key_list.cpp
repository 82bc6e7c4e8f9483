// vandrel-sim --list-keys: the play window's keys printed as a Markdown table.
#include "apps/key_list.h"

#include <string>

#include "apps/program_messages.h"
#include "play/keys.h"

int listKeys(std::FILE* out) {
    const std::string table = play::keysMarkdown();
    if (std::fwrite(table.data(), 1, table.size(), out) != table.size() || std::fflush(out) != 0) {
        complain("vandrel-sim", "--list-keys: the standard output could not be written");
        return 1;
    }
    return 0;
}
