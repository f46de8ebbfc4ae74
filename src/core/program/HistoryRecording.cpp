/*
 * Turns a finished send into the history entry to record. historyEntryFor first decides whether
 * the send belongs to the special program. It then asks historyEntryName for the list caption,
 * built from the language file and the message texts, and copies the signs, brightness, schedule
 * text and, for full program sends, the program rows. withNote joins a caption and a bracketed
 * note, dropping whichever side is empty.
 */
#include "core/program/HistoryRecording.h"

#include "core/i18n/TranslationKeys.h"

namespace halvane::program {

namespace {

// Built-in captions of the windows and the menu entry a send starts from.
constexpr const char* kTimeMenuCaption = "SET TIME";
constexpr const char* kBrightnessWindowCaption = "Luminosite";
constexpr const char* kOpeningHoursCaption = "Heures d'ouverture";

// Example: name "Program" and note "shop" give "Program (shop)". An empty note returns the name
// unchanged and an empty name returns the note alone, so empty brackets never appear.
std::string withNote(std::string name, std::string_view note) {
    if (note.empty())
        return name;
    if (name.empty())
        return std::string(note);
    return name + " (" + std::string(note) + ")";
}

} // namespace

std::string historyEntryName(HistoryEntryType type, bool specialProgram,
                             const i18n::MessageTexts& messages, const i18n::LanguageFile& language,
                             std::string_view projectStem) {
    // Read once up front because the brightness, schedule and special-program cases all use it, as
    // a note or as the name itself.
    const std::string specialName = messages.text("ProgramCName");
    switch (type) {
    case HistoryEntryType::Clock:
        return language.translation(i18n::controlCaptionKey("tpform", "TimeMenu"),
                                    kTimeMenuCaption);
    case HistoryEntryType::Brightness: {
        const std::string caption =
            language.translation(i18n::windowCaptionKey("frmNewBright"), kBrightnessWindowCaption);
        return specialProgram ? withNote(caption, specialName) : caption;
    }
    case HistoryEntryType::Schedule: {
        const std::string caption =
            language.translation(i18n::windowCaptionKey("timeForm"), kOpeningHoursCaption);
        if (!specialProgram)
            return caption;
        // The special-periods caption defaults to the opening-hours caption, so a language without
        // a newTime entry still names the send.
        return withNote(language.translation(i18n::windowCaptionKey("newTime"), caption),
                        specialName);
    }
    case HistoryEntryType::NormalProgram:
        return withNote(messages.text("ProgramName"), projectStem);
    case HistoryEntryType::SpecialProgram:
        return withNote(specialName, projectStem);
    }
    // Reached only for a value outside the enumerators, such as a number cast into the enum; the
    // entry then gets an empty name.
    return {};
}

HistoryEntryInput historyEntryFor(const HistorySend& send, const i18n::MessageTexts& messages,
                                  const i18n::LanguageFile& language) {
    HistoryEntryInput entry;
    entry.type = send.type;
    // Types 4 and 5 say their program themselves.
    const bool special = send.type == HistoryEntryType::SpecialProgram ||
                         (send.type != HistoryEntryType::NormalProgram && send.specialProgram);
    // A NormalProgram send is never special and a SpecialProgram send always is, whatever the flag
    // says. Only clock, brightness and schedule sends take the flag.
    entry.specialProgram = special;
    entry.name = historyEntryName(send.type, special, messages, language, send.projectStem);
    entry.signs = send.signs;
    // recordEntry writes every sign's Master from this one flag, so all signs of the entry share
    // it.
    entry.isyesorno = send.synchronised;
    entry.bright = send.bright;
    entry.brightAuto = send.brightAuto;
    (special ? entry.specialSchedule : entry.normalSchedule) = send.scheduleText;
    // Other types leave entry.program empty.
    if (send.type == HistoryEntryType::NormalProgram ||
        send.type == HistoryEntryType::SpecialProgram)
        entry.program = send.program;
    return entry;
}

} // namespace halvane::program
