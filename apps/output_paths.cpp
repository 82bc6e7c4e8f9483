#include "output_paths.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "host/console_text.h"
#include "host/output_file.h"

namespace {

namespace fs = std::filesystem;

struct Named {
    std::string option;
    std::string path;
};

std::string shown(const std::string& path) { return "'" + host::escapeControls(path) + "'"; }

// Two paths are one file when they reach the same file (hard links, symbolic
// links, "./x" and "x"), or, for files not made yet, when they resolve to the
// same place.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::equivalent(a, b, error) && !error) return true;
    const fs::path resolvedA = fs::weakly_canonical(fs::absolute(a, error), error);
    if (error) return false;
    const fs::path resolvedB = fs::weakly_canonical(fs::absolute(b, error), error);
    if (error) return false;
    return resolvedA == resolvedB;
}

OutputPlan refuse(std::string message, int code) {
    OutputPlan plan;
    plan.refusal = std::move(message);
    plan.refusalCode = code;
    return plan;
}

}  // namespace

OutputPlan planOutputs(const CliOptions& options) {
    OutputPlan plan;
    std::vector<Named> outputs;
    if (!options.tracePath.empty()) outputs.push_back({"--trace", options.tracePath});
    if (!options.outDir.empty()) {
        plan.summaryPath = (fs::path(options.outDir) / "summary.json").string();
        plan.shotMapPath = (fs::path(options.outDir) / "shot-map.svg").string();
        outputs.push_back({"--out", plan.summaryPath});
        outputs.push_back({"--out", plan.shotMapPath});
    }
    if (!options.replayPath.empty()) outputs.push_back({"--replay", options.replayPath});
    if (!options.settingsPng.empty()) outputs.push_back({"--settings-png", options.settingsPng});
    if (!options.hudPng.empty()) outputs.push_back({"--hud-png", options.hudPng});

    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (sameFile(outputs[i].path, options.sim.pluginPath)) {
            return refuse(outputs[i].option + ": " + shown(outputs[i].path) + " is the plugin library that --plugin loads; " +
                              "give the output a file of its own",
                          2);
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (sameFile(outputs[i].path, outputs[j].path)) {
                return refuse(outputs[j].option + " and " + outputs[i].option + " name the same file " +
                                  shown(outputs[i].path) + "; give each output a file of its own",
                              2);
            }
        }
    }

    std::error_code error;
    if (!options.outDir.empty() && fs::exists(options.outDir, error) && !fs::is_directory(options.outDir, error)) {
        return refuse("--out: " + shown(options.outDir) + " exists and is not a folder", 1);
    }
    for (const auto& output : outputs) {
        if (std::string why = host::unusableOutputTarget(output.path); !why.empty()) {
            return refuse(output.option + ": " + host::escapeControls(why), 1);
        }
        if (output.option == "--out") continue;  // its folder is made below
        fs::path folder = fs::path(output.path).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, error)) {
            return refuse(output.option + ": cannot write " + shown(output.path) + ": the folder " +
                              shown(folder.string()) + " does not exist",
                          1);
        }
    }
    if (!options.outDir.empty()) {
        fs::create_directories(options.outDir, error);
        if (error || !fs::is_directory(options.outDir)) {
            return refuse("--out: cannot make the folder " + shown(options.outDir) +
                              (error ? ": " + error.message() : std::string()),
                          1);
        }
    }
    return plan;
}
