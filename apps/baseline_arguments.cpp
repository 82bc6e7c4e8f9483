// The baseline helper's command line written from a run's settings and read back to the bit.
#include "apps/baseline_arguments.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "sim/setting_table.h"

namespace {

// The arguments after the option, before the settings.
enum Argument { Folder, Plugin, Page, Inputs, kFixedArguments };
// A page or recording that is not wanted is sent as this dash, so the four fixed positions are
// filled in every call and the settings start at the same index.
constexpr std::string_view kNone = "-";
constexpr std::string_view kWithPage = "page";

// A setting's value read back exactly as settingText wrote it: every bit of
// a number, with none of the player's rules (the sender has applied them).
sim::SettingValue exactValue(const sim::SettingRow& row, const std::string& text) {
    const auto unreadable = [&] {
        return std::runtime_error(fmt::format("the baseline helper cannot read {} '{}'", row.option, text));
    };
    const auto read = [&](auto value) {
        // from_chars ignores the locale and skips no leading space. It stops at the first
        // character that does not fit, so for "12x" the end pointer rests on the x and the check
        // below refuses the text instead of taking 12.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) throw unreadable();
        return value;
    };
    switch (row.kind) {
        case sim::SettingKind::Whole: return read(std::int64_t{});
        case sim::SettingKind::Decimal: return read(double{});
        case sim::SettingKind::Text: return text;
        // A flag travels as its option alone, so being named is its whole value and the text is
        // not looked at.
        case sim::SettingKind::Flag: return true;
    }
    throw unreadable();
}

}  // namespace

std::vector<std::string> baselineArguments(const BaselineCall& call) {
    std::vector<std::string> arguments{std::string(kBaselineOption), call.folder, call.settings.pluginPath,
                                       std::string(call.page ? kWithPage : kNone),
                                       call.inputsPath.empty() ? std::string(kNone) : call.inputsPath};
    for (const sim::SettingRow& row : sim::settingRows()) {
        // A row without an option has no name to send on a command line.
        if (row.option.empty()) continue;
        const std::optional<std::string> text = sim::settingText(row, call.settings);
        // A setting without text is left out, and the reader then keeps what a new SimSettings
        // holds for it.
        if (!text) continue;
        arguments.emplace_back(row.option);
        if (row.kind != sim::SettingKind::Flag) arguments.push_back(*text);
    }
    return arguments;
}

BaselineCall readBaselineArguments(const std::vector<std::string>& arguments) {
    // The option and the four fixed arguments make five, so the size is checked before any of them
    // is indexed.
    if (arguments.size() < 1 + kFixedArguments || arguments[0] != kBaselineOption) {
        throw std::runtime_error(fmt::format("{} is vandrel-sim's own: it takes a folder, a library, a page and a "
                                             "recording first",
                                             kBaselineOption));
    }
    BaselineCall call;
    call.folder = arguments[1 + Folder];
    call.settings.pluginPath = arguments[1 + Plugin];
    call.page = arguments[1 + Page] == kWithPage;
    if (arguments[1 + Inputs] != kNone) call.inputsPath = arguments[1 + Inputs];
    for (std::size_t i = 1 + kFixedArguments; i < arguments.size(); ++i) {
        const sim::SettingRow* row = sim::settingByOption(arguments[i]);
        if (row == nullptr) throw std::runtime_error(fmt::format("the baseline helper has no setting {}", arguments[i]));
        const bool flag = row->kind == sim::SettingKind::Flag;
        // The index moves on to the value only for settings that take one. With six arguments and
        // a non-flag option at index 5, it becomes 6, equals the size and throws before
        // arguments[i] is read below.
        if (!flag && ++i == arguments.size()) {
            throw std::runtime_error(fmt::format("the baseline helper was given no value for {}", row->option));
        }
        row->set(call.settings, exactValue(*row, flag ? std::string() : arguments[i]));
    }
    return call;
}
