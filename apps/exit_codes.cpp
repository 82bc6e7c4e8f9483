// The exit-code tables, and their text for --help and for the docs.
#include "apps/exit_codes.h"

#include <array>

#include <fmt/format.h>

namespace {

// The array's size follows from its rows, and both outputs print them in this order. The backticks
// are Markdown: exitCodesMarkdown() keeps them and plain() drops them for --help. A vertical bar
// in a text would start a new cell in the Markdown table, so none may be used unescaped.
constexpr std::array kSim{
    ExitCodeRow{"0",
                "The drill completed and every output was written; or a run played again (`--inputs`) ended where and "
                "as its recording did, every output written; or the person at the play window ended the run (its quit "
                "key, its close button), every output written (the summary's `\"stopped_by\"` says which)."},
    ExitCodeRow{"1",
                "The drill did not complete within `--max-seconds` (the message says how many shots were counted); the "
                "trace reached `--trace-limit`; the replay page reached `--replay-limit` (it is written, cut, with a "
                "note); the plugin did not load (missing, not a regular file, cut short, not a plugin); a picture was "
                "asked for and the picture renderer module did not load (found before anything is written); the play "
                "window could not open (`--play` without a display or a usable video device, or its module missing: "
                "found before anything is written, and nothing is: no output, no lock file); an output could not be "
                "written (its folder missing or not makeable, the target a folder, FIFO, device or a symbolic link "
                "that loops, no file can be made beside it, a full disk, a failed write to the standard output), or "
                "was planned and not written. An output that cannot be opened is found after the load and the "
                "commands, before the first frame of the drill."},
    ExitCodeRow{"2",
                "The command line is wrong: an unknown option, a bad or out-of-range value, two outputs naming the same "
                "file, an output naming the plugin library or the `--inputs` recording, or a console command in "
                "`--exec` that the console refused. Or the `--inputs` recording cannot be played again: not a regular "
                "file (a folder, a pipe, a device), not a trace of this format, a line longer than any of its kind, cut "
                "short, edited, or another plugin's (its run parts from the recording). Or another run "
                "is writing one of the outputs (the message names the output and that run's process id), found before "
                "the plugin loads. Nothing is written and no folder is left."},
    ExitCodeRow{"129, 130, 143",
                "Stopped by SIGHUP, SIGINT (Ctrl-C) or SIGTERM (128 + the signal's number): the run ends at the next "
                "frame, the outputs are written with `\"end\": \"interrupted\"` and `\"stopped_by\"` naming the signal, "
                "and the trace ends on a whole line."},
    ExitCodeRow{"141",
                "The standard output was closed (a pipe whose reader has gone: SIGPIPE, or EPIPE on a write): handled "
                "like the signals above."},
};

// "As above" in these rows points to the plain run's table, so that table has to be printed before
// this one.
constexpr std::array kCompare{
    ExitCodeRow{"0", "Both drills completed and their records are identical: the same trace, line for line, and the "
                     "same shots."},
    ExitCodeRow{"1", "Both drills completed and their records differ."},
    ExitCodeRow{"2",
                "The comparison could not be made: a bad command line (as above, and `--compare` with `--realtime`, or "
                "an output naming the old library); the old library missing, not a plugin, or failing to load or to "
                "take the `--exec` commands; a drill, either one, that did not complete (`--max-seconds`, "
                "`--trace-limit`); the new library not loading; an output that could not be written. Except for the "
                "last, nothing is written and no folder is left."},
    ExitCodeRow{"128 + n", "Stopped by a signal, as above: the new library's outputs are written as an interrupted "
                           "run's, and nothing is compared."},
};

// The same codes with narrower meanings: there is no drill result to report here, only whether the
// pictures were written.
constexpr std::array kPictures{
    ExitCodeRow{"0", "Every picture asked for was written."},
    ExitCodeRow{"1", "The plugin or the picture renderer module did not load, or a picture could not be made or "
                     "written (checked before any drill is played)."},
    ExitCodeRow{"2",
                "The command line is wrong: an unknown option, no picture asked for, two pictures naming the same "
                "file, a picture naming the plugin library. Or another run is writing one of the pictures (the message "
                "names it and that run's process id). Nothing is written."},
};

// The tables hold spans over the arrays above and copy no rows. Those arrays last as long as the
// program, so the references handed out below stay valid too.
const ExitCodeTable kSimTable{"`vandrel-sim`:", kSim};
const ExitCodeTable kCompareTable{"With `--compare OLD_LIBRARY` the codes are diff's:", kCompare};
const ExitCodeTable kPicturesTable{
    "`vandrel-pictures` (`--settings-png FILE`, `--hud-png FILE`: the settings page, and the HUD after a drill with "
    "nobody in goal) keeps the same contract, with the same output checks and messages:",
    kPictures};

// --help is plain text: the docs' code marks go.
std::string plain(std::string_view text) {
    // Only the backtick is removed and everything else is kept, so "`--inputs`" becomes
    // "--inputs".
    std::string out;
    for (char c : text) {
        if (c != '`') out.push_back(c);
    }
    return out;
}

// Words filled into lines of at most `width`, each after `indent` spaces.
std::string filled(const std::string& text, std::size_t indent, std::size_t width) {
    // The indent is not counted in lineLength or width, so a full line takes indent + width
    // columns. The first line gets no indent, because the caller has already written something in
    // front of it.
    std::string out;
    std::size_t lineLength = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        // The last word has no space after it and runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        const std::string_view word(text.data() + at, end - at);
        // The 1 is the space before the word. With a width of 10, "one two" takes 7 and "three"
        // would make 7 + 1 + 5 = 13, so it starts a new line. A word longer than the width is not
        // split: at the start of a line lineLength is 0 and it is placed whole.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            // The line break takes the place of the space, so the next word follows the indent
            // directly.
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        // Steps over the space. After the last word this is one past the text's size, which ends
        // the loop.
        at = end + 1;
    }
    return out;
}

}  // namespace

// These three return the tables themselves, not copies, so the help and the Markdown draw on the
// same rows.
const ExitCodeTable& simExitCodes() { return kSimTable; }
const ExitCodeTable& compareExitCodes() { return kCompareTable; }
const ExitCodeTable& picturesExitCodes() { return kPicturesTable; }

std::string exitCodesHelp(const ExitCodeTable& table) {
    // The column where the explanations begin, counted from the left edge of the line.
    constexpr std::size_t kCodeColumn = 16;
    std::string out;
    for (const ExitCodeRow& row : table.rows) {
        // Two spaces and a code padded to 14 make 16 columns, and the text fills the other 84, so
        // a line stays within 100 unless a single word is longer. The inner braces take the
        // padding from the second argument. The longest code, "129, 130, 143", has 13 characters;
        // one of more than 14 would push its first line out of the column.
        out += fmt::format("  {:<{}}{}\n", row.code, kCodeColumn - 2, filled(plain(row.when), kCodeColumn, 100 - kCodeColumn));
    }
    return out;
}

std::string exitCodesMarkdown() {
    std::string out;
    // The plain run's table comes first because the comparison's rows refer back to it.
    for (const ExitCodeTable* table : {&kSimTable, &kCompareTable, &kPicturesTable}) {
        // A blank line goes between tables but not before the first one, when out is still empty.
        if (!out.empty()) out += "\n";
        out += fmt::format("{}\n\n| Code | When |\n|---|---|\n", table->title);
        // The texts go in as they stand, without plain(), so their code marks show up as code.
        // Each row has to stay on one line to remain a row of the table, so the texts hold no line
        // breaks and are not passed through filled().
        for (const ExitCodeRow& row : table->rows) out += fmt::format("| {} | {} |\n", row.code, row.when);
    }
    return out;
}
