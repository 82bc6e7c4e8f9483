#pragma once

// --compare runs the baseline library in a process of its own: vandrel-sim
// started again from /proc/self/exe with the hidden first argument
// --baseline-run. Two builds of the plugin share their file and symbol
// names, each has its one global plugin object, and both draw from the C
// library's one rand() sequence. A private copy loaded with
// dlmopen(LM_ID_NEWLM) would not do: the new namespace loads its own libc,
// whose rand() this process's srand never seeds, and its own pluginsdk,
// which this host does not drive. A process keeps the two builds apart by
// construction, and its srand is the one its plugin draws from.
//
// The helper is given the drill's settings exactly (baseline_arguments.h),
// runs the drill without a word, and writes its
// trace, summary.json and the replay page's data into the folder it is
// given. It prints "loaded" once the library has loaded and the console has
// taken the commands, so the caller touches nothing of its own before it
// knows the baseline can run; what goes wrong is on its standard error,
// kept in that folder.

#include <string>

#include "sim/sim_settings.h"

// The files the helper leaves in its folder.
struct BaselineFiles {
    explicit BaselineFiles(const std::string& folder)
        : trace(folder + "/trace.jsonl"),
          summary(folder + "/summary.json"),
          replayData(folder + "/replay-data.json"),
          errors(folder + "/errors.txt") {}
    std::string trace;
    std::string summary;
    std::string replayData;  // only when asked for
    std::string errors;
};

// Whether this process is the helper, and its whole run (its exit code: 0
// when the drill completed and every file was written).
bool isBaselineRun(int argc, char** argv);
int runBaseline(int argc, char** argv);

class BaselineProcess {
public:
    BaselineProcess() = default;
    ~BaselineProcess();  // ends a helper still running
    BaselineProcess(const BaselineProcess&) = delete;
    BaselineProcess& operator=(const BaselineProcess&) = delete;

    // Starts the helper and waits until its library has loaded; what went
    // wrong, or empty. It is given every setting of the table
    // (setting_table.h) as the run has it, limits included. `page`: the
    // page's data is written too. `inputsPath`: the recorded run both builds
    // play again (--inputs); empty: none.
    std::string start(const sim::SimSettings& settings, bool page, const std::string& folder,
                      const std::string& inputsPath = {});
    // Waits for the helper to end: what it said went wrong, or empty when its
    // drill completed and its files are written.
    std::string finish();
    // Ends it at once (the caller was stopped).
    void stop();

private:
    std::string failure(int status);

    long pid_ = -1;
    int out_ = -1;
    std::string folder_;
};
