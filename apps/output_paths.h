#pragma once

// The files a program writes, checked before anything is written and opened
// before the work that fills them, so that a target that cannot be written
// is reported at once rather than after a whole drill. Shared by vandrel-sim
// and vandrel-pictures.
//
// The checks: no two outputs may be the same file, none may be a file the
// program reads, such as the plugin library it loads or the recording it
// plays again (both exit 2: the command line contradicts itself), none may be a folder, FIFO, device or looping link, and their
// folders must be there (exit 1), except the one folder the program makes
// itself (--out), which is made only when the run is about to write into it.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/output_file.h"

struct NamedOutput {
    std::string option;  // that asked for it, for messages: "--trace"
    std::string path;
};

struct OutputPlan {
    std::vector<NamedOutput> outputs;
    std::string madeFolder;  // made when the outputs are locked (output_locks.h); may hold outputs
    std::string refusal;     // empty: go ahead
    int refusalCode = 0;     // 2 for a command line that contradicts itself, 1 for a path that cannot be used
};

// A file the program reads, which no output may name.
struct ReadFile {
    std::string path;
    std::string what;  // for the message: "the plugin library that --plugin loads"
};

OutputPlan planOutputs(std::vector<NamedOutput> outputs, const ReadFile& read, const std::string& madeFolder = {});

// The planned outputs, open. Each is written whole and put in place by put(),
// or left as it was when the program ends without putting it.
class OpenOutputs {
public:
    // Opens every output but those in `skip` (opened elsewhere, as the trace
    // is), in the plan's folder as OutputLocks::take made it; the first
    // error, or empty.
    std::string open(const OutputPlan& plan, const std::vector<std::string>& skip = {});
    // Writes and commits the output at `path`; the error, or empty.
    std::string put(const std::string& path, std::string_view bytes);
    // The outputs opened and never put, in the plan's order: each was asked
    // for and would be left unwritten without a word, so the program reports
    // it as its own fault. One whose put() failed is not among them (that
    // failure was reported).
    std::vector<std::string> neverPut() const;

private:
    std::map<std::string, std::unique_ptr<host::OutputFile>> files_;
    std::vector<std::string> order_;  // as opened
    std::vector<std::string> putPaths_;
};
