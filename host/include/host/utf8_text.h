#pragma once

// One rule for bytes that are not valid UTF-8, wherever outside text (a
// command a player typed, a path, a text a plugin drew) is written out:
// every byte that does not belong to a well-formed UTF-8 sequence is written
// as the four characters \xHH (upper-case hex), and well-formed text is kept
// as it is. Well-formed means what Unicode calls it: no lone continuation
// bytes, no truncated sequences, no overlong forms, no surrogates (U+D800 to
// U+DFFF), nothing above U+10FFFF. Noncharacters such as U+FFFF are
// well-formed and kept.
//
// Nothing downstream then has to decide on broken text again: a JSON writer
// that insists on valid UTF-8 cannot throw, and a terminal is never handed a
// partial sequence that swallows the bytes after it.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The length of the well-formed UTF-8 sequence that starts at `at` (1 for
// ASCII), or 0 when the byte there starts none.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at);

// The code point of the well-formed sequence of `length` bytes at `at`.
char32_t utf8CodePoint(std::string_view text, std::size_t at, std::size_t length);

// Whether all of `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

// `text` with every byte that is not part of a well-formed sequence
// written as \xHH.
std::string mendUtf8(std::string_view text);

}  // namespace host
