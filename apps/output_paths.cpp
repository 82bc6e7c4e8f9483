// Refusing outputs that clash with each other or with the plugin, and opening them before the drill.
#include "apps/output_paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "apps/program_messages.h"
#include "host/console_text.h"

namespace {

namespace fs = std::filesystem;


// Where writing `path` lands, resolved as far as the file system lets
// (symbolic links, also those whose file is not made yet; "./x" and "x").
fs::path landing(const std::string& path) {
    std::string error;
    std::string destination = host::outputDestination(path, error);
    // A path whose destination cannot be worked out is compared as it was given, so the clash
    // checks still have something to go on.
    if (!error.empty()) destination = path;
    std::error_code code;
    // Only the part of the path that exists has its links resolved; the rest is tidied as text, so
    // "./x" and "x" agree even before x is made.
    fs::path resolved = fs::weakly_canonical(fs::absolute(destination, code), code);
    return code ? fs::path(destination) : resolved;
}

// Two paths are one file when they reach the same file (hard links, symbolic
// links), or, for files not made yet, when they land in the same place.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // Two hard links to one file land at different names, so only this test catches them; it fails
    // when the files are not there yet, and the landing places decide instead.
    if (fs::equivalent(a, b, error) && !error) return true;
    return landing(a) == landing(b);
}

OutputPlan refuse(std::string message, int code) {
    OutputPlan plan;
    plan.refusal = std::move(message);
    plan.refusalCode = code;
    return plan;
}

// True only for files directly in the folder: with "out", "out/a.svg" counts but "out/sub/a.svg"
// does not, since its parent is "out/sub".
bool insideFolder(const std::string& path, const std::string& folder) {
    return !folder.empty() && landing(fs::path(path).parent_path().string()) == landing(folder);
}

}  // namespace

// Every clash between names (code 2) is looked for before any folder or target is examined (code
// 1), so a contradictory command line is reported as such even when a folder is missing too.
// Nothing is created here.
OutputPlan planOutputs(std::vector<NamedOutput> outputs, const ReadFile& read, const std::string& madeFolder) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (sameFile(outputs[i].path, read.path)) {
            return refuse(outputs[i].option + ": " + quotedPath(outputs[i].path) + " is " + read.what +
                              "; give the output a file of its own",
                          2);
        }
        // Looking only at earlier outputs tests each pair once and names the options in the order
        // they were given.
        for (std::size_t j = 0; j < i; ++j) {
            if (sameFile(outputs[i].path, outputs[j].path)) {
                return refuse(outputs[j].option + " and " + outputs[i].option + " name the same file " +
                                  quotedPath(outputs[i].path) + "; give each output a file of its own",
                              2);
            }
        }
    }

    std::error_code error;
    // The climb stops at the nearest ancestor that exists: for "/a/b/c" with only "/a" there, "/a"
    // must be a folder. If the climb never moved, the named path itself is in the way, which gets
    // its own message.
    if (!madeFolder.empty()) {
        // The folder is made later, but whatever stands in its way is known now.
        fs::path existing = fs::absolute(madeFolder, error);
        while (!error && !fs::exists(existing, error) && existing.has_relative_path()) existing = existing.parent_path();
        if (error || !fs::is_directory(existing, error)) {
            if (fs::absolute(madeFolder) == existing) return refuse("--out: " + quotedPath(madeFolder) + " exists and is not a folder", 1);
            return refuse("--out: cannot make the folder " + quotedPath(madeFolder) + ": " + quotedPath(existing.string()) +
                              " is not a folder",
                          1);
        }
    }
    for (const auto& output : outputs) {
        if (std::string why = host::unusableOutputTarget(output.path); !why.empty()) {
            return refuse(output.option + ": " + host::escapeControls(why), 1);
        }
        // The folder about to be made may not exist yet, so its direct files skip the check below.
        if (insideFolder(output.path, madeFolder)) continue;
        std::string linkError;
        const std::string destination = host::outputDestination(output.path, linkError);
        fs::path folder = fs::path(destination).parent_path();
        // A bare file name has an empty parent, which is_directory would reject; it means the
        // current folder.
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, error)) {
            return refuse(output.option + ": cannot write " + quotedPath(output.path) + ": the folder " +
                              quotedPath(folder.string()) + " does not exist",
                          1);
        }
    }
    OutputPlan plan;
    plan.outputs = std::move(outputs);
    plan.madeFolder = madeFolder;
    return plan;
}

std::string OpenOutputs::open(const OutputPlan& plan, const std::vector<std::string>& skip) {
    for (const auto& output : plan.outputs) {
        if (std::find(skip.begin(), skip.end(), output.path) != skip.end()) continue;
        try {
            // The file is constructed before the map entry is made, so a constructor that throws
            // leaves no null entry for put() to find.
            files_[output.path] = std::make_unique<host::OutputFile>(output.path);
            order_.push_back(output.path);
        } catch (const std::exception& e) {
            return output.option + ": " + host::escapeControls(e.what());
        }
    }
    return {};
}

std::string OpenOutputs::put(const std::string& path, std::string_view bytes) {
    const auto found = files_.find(path);
    if (found == files_.end()) return "cannot write " + quotedPath(path) + ": it was never opened";
    // Noted before the write, so a failed put() is not reported a second time by neverPut().
    putPaths_.push_back(path);
    host::OutputFile& file = *found->second;
    // A failed write skips the commit, so incomplete contents are not put in place.
    if (file.write(bytes) && file.commit()) return {};
    return "cannot write " + quotedPath(path) + ": " + file.error();
}

std::vector<std::string> OpenOutputs::neverPut() const {
    std::vector<std::string> missing;
    // Goes through order_ because the map would give the paths sorted by name.
    for (const std::string& path : order_) {
        if (std::find(putPaths_.begin(), putPaths_.end(), path) == putPaths_.end()) missing.push_back(path);
    }
    return missing;
}
