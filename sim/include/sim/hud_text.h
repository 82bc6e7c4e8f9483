#pragma once

// One line the drill's HUD draws, read back into numbers: "Score: N",
// "Saves/Attempts: S/A" or "Drill Completed". Header-only and free of the
// simulator's library, so that code which cannot link it (the Windows host
// checks, the test kit) reads the HUD the same way the shot log does.

#include <charconv>
#include <optional>
#include <string_view>

namespace sim {

inline constexpr std::string_view kHudScorePrefix = "Score: ";
inline constexpr std::string_view kHudCountsPrefix = "Saves/Attempts: ";
inline constexpr std::string_view kHudCompleted = "Drill Completed";

// The whole of `text` as a number, or nothing (no sign games, no trailing text).
template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct HudLine {
    enum class Kind { Other, Score, Counts, Completed };
    Kind kind = Kind::Other;
    int score = 0;     // Score
    int saves = 0;     // Counts
    int attempts = 0;  // Counts
};

// A line with the right prefix but numbers that do not read is Other.
inline HudLine readHudLine(std::string_view text) {
    HudLine line;
    if (text.starts_with(kHudScorePrefix)) {
        if (auto score = wholeNumber<int>(text.substr(kHudScorePrefix.size()))) {
            line.kind = HudLine::Kind::Score;
            line.score = *score;
        }
    } else if (text.starts_with(kHudCountsPrefix)) {
        const std::string_view counts = text.substr(kHudCountsPrefix.size());
        const auto slash = counts.find('/');
        if (slash == std::string_view::npos) return line;
        auto saves = wholeNumber<int>(counts.substr(0, slash));
        auto attempts = wholeNumber<int>(counts.substr(slash + 1));
        if (saves && attempts) {
            line.kind = HudLine::Kind::Counts;
            line.saves = *saves;
            line.attempts = *attempts;
        }
    } else if (text == kHudCompleted) {
        line.kind = HudLine::Kind::Completed;
    }
    return line;
}

}  // namespace sim
