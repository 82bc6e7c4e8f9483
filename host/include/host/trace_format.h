#pragma once

// Writes journal entries as the JSON Lines of a trace.

#include <string>

#include "host/journal.h"

namespace host {

// The shortest decimal text that reads back to the same 32-bit float.
std::string formatFloat(float value);
std::string formatValue(const Value& value);
std::string jsonString(const std::string& text);
std::string traceLine(const JournalEntry& entry);

}  // namespace host
