// A trace file split into lines, each classified by its kind and name without parsing the JSON.
#include "kit/trace_file.h"

#include <charconv>
#include <fstream>
#include <string_view>

namespace testkit {

namespace {

// The text of "key":"VALUE" at the start of the remaining line, or "".
std::string quotedAfter(const std::string& line, std::string_view key, std::size_t from) {
    const std::string marker = "\"" + std::string(key) + "\":\"";
    // Matches only at `from` itself, so the same key further along the line does not count. `from`
    // may be at most the line's length; compare throws beyond that.
    if (line.compare(from, marker.size(), marker) != 0) return {};
    const std::size_t start = from + marker.size();
    const std::size_t end = line.find('"', start);
    return end == std::string::npos ? std::string() : line.substr(start, end - start);
}

}  // namespace

std::vector<TraceLine> readTrace(const std::string& path) {
    namespace trace = sim::trace;
    const std::string sessionStart = "{\"" + std::string(trace::kSessionKey) + "\":";
    const std::string timeStart = "{\"" + std::string(trace::kTimeKey) + "\":";
    std::vector<TraceLine> lines;
    std::ifstream file(path, std::ios::binary);
    std::string raw;
    // Unrecognised and blank lines are kept as Unknown, so element i is line i + 1 of the file. A
    // file that cannot be opened gives an empty list.
    while (std::getline(file, raw)) {
        TraceLine line;
        if (raw.starts_with(sessionStart)) {
            line.kind = TraceLine::Kind::Session;
        } else if (raw.starts_with(timeStart)) {
            const char* first = raw.data() + timeStart.size();
            auto [end, error] = std::from_chars(first, raw.data() + raw.size(), line.t);
            const std::size_t next = static_cast<std::size_t>(end - raw.data()) + 1;  // past the comma
            // If the number ends the line, *end is the string's terminating null, so the comma
            // test fails and the line stays Unknown.
            if (error == std::errc{} && *end == ',') {
                // Each attempt overwrites name, so a miss leaves it empty for the next key, and a
                // line with none of the three keeps an empty name.
                if (!(line.name = quotedAfter(raw, trace::kFireKey, next)).empty()) line.kind = TraceLine::Kind::Fire;
                else if (!(line.name = quotedAfter(raw, trace::kOpKey, next)).empty()) {
                    line.kind = TraceLine::Kind::Op;
                    // Past `"op":"` and `NAME",`.
                    const std::size_t obj = next + (trace::kOpKey.size() + 4) + (line.name.size() + 2);
                    // For `"op":"A::B",` the offset is 6 + 4 + 2 = 12 past next. An op whose next
                    // key is another one gets an empty obj.
                    line.obj = quotedAfter(raw, trace::kObjKey, obj);
                }
                else if (!(line.name = quotedAfter(raw, trace::kSimKey, next)).empty()) line.kind = TraceLine::Kind::Sim;
            }
        }
        line.raw = std::move(raw);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string firstTextArg(const TraceLine& line) {
    static const std::string marker = "\"" + std::string(sim::trace::kArgsKey) + "\":[\"";
    const std::size_t start = line.raw.find(marker);
    if (start != std::string::npos) {
        const std::size_t from = start + marker.size();
        const std::size_t end = line.raw.find('"', from);
        const std::string text = end == std::string::npos ? std::string() : line.raw.substr(from, end - from);
        // A backslash means the quote found may be an escaped one: `a\"b` would be cut to `a\`.
        // Such texts go to the real parser below.
        if (end != std::string::npos && text.find('\\') == std::string::npos) return text;
    }
    // A line without the key yields null here, which counts as empty, so the result is "".
    const nlohmann::json args = line.json()[sim::trace::kArgsKey];
    return !args.empty() && args[0].is_string() ? args[0].get<std::string>() : std::string();
}

}  // namespace testkit
