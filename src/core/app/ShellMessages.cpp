/*
 * Turns a text passed over by a second start into a ShellAction, and a language name into the path
 * of its FAQ document. Both functions keep no state.
 */
#include "core/app/ShellMessages.h"

#include "core/app/Languages.h"

#include <charconv>
#include <string>

namespace halvane::app {

namespace {

constexpr std::string_view kCurrenShow = "CurrenShow";

// The whole text as a decimal integer (optional sign, surrounding blanks allowed), or -1.
int integerOrMinusOne(std::string_view text) {
    // Only spaces and tabs are trimmed. A leading '+' is dropped because std::from_chars does not
    // accept one; a '-' is left for from_chars to read.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A leftover character or an out-of-range number also gives -1, so "12x" and "99999999999"
    // both count as not a number.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return -1;
    return value;
}

} // namespace

ShellAction shellActionOf(std::string_view message) {
    if (message == "ProgramShow")
        return ShellAction::HistoryRunButton1;
    if (message.find(kCurrenShow) != std::string_view::npos) {
        // Every occurrence is erased, not only the first. "xCurrenShow1" leaves "x1", which is no
        // number, so it is ignored; "CurrenShow-1" reads as -1 and is ignored the same way.
        std::string rest(message);
        for (std::size_t at = rest.find(kCurrenShow); at != std::string::npos;
             at = rest.find(kCurrenShow))
            rest.erase(at, kCurrenShow.size());
        const int n = integerOrMinusOne(rest);
        if (n == -1)
            return ShellAction::Ignore;
        if (n == 0)
            return ShellAction::HistoryRunButton2;
        if (n == 1)
            return ShellAction::HistoryRunButton3;
        return ShellAction::HistoryShowOnly;
    }
    // This is checked after the CurrenShow branch, so a text holding both words is decided by its
    // number.
    if (message.find("HistoryShow") != std::string_view::npos)
        return ShellAction::HistoryBringToFront;
    return ShellAction::Ignore;
}

std::optional<std::filesystem::path> faqDocumentPath(std::string_view language) {
    const std::string_view file = languageOrOther(language).faqFile;
    if (file.empty())
        return std::nullopt;
    return std::filesystem::path("FAQ") / file;
}

} // namespace halvane::app
