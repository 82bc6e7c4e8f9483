// A trace file split into lines, each classified by its kind and name without parsing the JSON.
#include "kit/trace_file.h"

#include <charconv>
#include <fstream>

namespace testkit {

namespace {

// The text of "key":"VALUE" at the start of the remaining line, or "".
std::string quotedAfter(const std::string& line, const std::string& key, std::size_t from) {
    const std::string marker = "\"" + key + "\":\"";
    if (line.compare(from, marker.size(), marker) != 0) return {};
    const std::size_t start = from + marker.size();
    const std::size_t end = line.find('"', start);
    return end == std::string::npos ? std::string() : line.substr(start, end - start);
}

}  // namespace

std::vector<TraceLine> readTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::ifstream file(path, std::ios::binary);
    std::string raw;
    while (std::getline(file, raw)) {
        TraceLine line;
        if (raw.rfind("{\"session\":", 0) == 0) {
            line.kind = TraceLine::Kind::Session;
        } else if (raw.rfind("{\"t\":", 0) == 0) {
            const char* first = raw.data() + 5;
            auto [end, error] = std::from_chars(first, raw.data() + raw.size(), line.t);
            const std::size_t next = static_cast<std::size_t>(end - raw.data()) + 1;  // past the comma
            if (error == std::errc{} && *end == ',') {
                if (!(line.name = quotedAfter(raw, "fire", next)).empty()) line.kind = TraceLine::Kind::Fire;
                else if (!(line.name = quotedAfter(raw, "op", next)).empty()) {
                    line.kind = TraceLine::Kind::Op;
                    line.obj = quotedAfter(raw, "obj", next + line.name.size() + 8);
                }
                else if (!(line.name = quotedAfter(raw, "sim", next)).empty()) line.kind = TraceLine::Kind::Sim;
            }
        }
        line.raw = std::move(raw);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string firstTextArg(const TraceLine& line) {
    static const std::string marker = "\"args\":[\"";
    const std::size_t start = line.raw.find(marker);
    if (start != std::string::npos) {
        const std::size_t from = start + marker.size();
        const std::size_t end = line.raw.find('"', from);
        const std::string text = end == std::string::npos ? std::string() : line.raw.substr(from, end - from);
        if (end != std::string::npos && text.find('\\') == std::string::npos) return text;
    }
    const nlohmann::json args = line.json()["args"];
    return !args.empty() && args[0].is_string() ? args[0].get<std::string>() : std::string();
}

}  // namespace testkit
