#pragma once
// What the running instance does with a text handed over by a second start ("ProgramShow",
// "CurrenShow n", "HistoryShow"), the start parameter "HistoryShow", and which FAQ document
// belongs to a language. Pure rules; the desktop program carries them out.

#include <filesystem>
#include <optional>
#include <string_view>

namespace halvane::app {

enum class ShellAction {
    Ignore,             // the text matches nothing
    HistoryRunButton1,  // "ProgramShow": show the history window, run its first action button
    HistoryRunButton2,  // "CurrenShow0"
    HistoryRunButton3,  // "CurrenShow1"
    HistoryShowOnly,    // "CurrenShow" with another number: show the history window
    HistoryBringToFront // "HistoryShow": show the history window and bring it to the front
};

// Exactly "ProgramShow"; else a text containing "CurrenShow" (every "CurrenShow" removed, the
// rest read as an integer, -1 when it is not one: nothing happens for -1); else a text
// containing "HistoryShow".
ShellAction shellActionOf(std::string_view message);

// The start parameter that opens the history window once the start-up is over.
inline bool isHistoryStartParameter(std::string_view parameter) {
    return parameter == "HistoryShow";
}

// The question-and-answer document of a language, relative to the program folder (FAQ/ and
// the file the language table names); nothing for a language without one.
std::optional<std::filesystem::path> faqDocumentPath(std::string_view language);

} // namespace halvane::app