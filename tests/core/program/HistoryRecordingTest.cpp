/*
 * Checks how a finished send becomes a history entry. historyEntryName builds the shown name from
 * the entry kind, the special flag, the message texts, the language file and the project stem.
 * historyEntryFor copies a HistorySend into a HistoryEntryInput and routes the schedule text and
 * program rows by kind. A default LanguageFile supplies the built-in captions, and a loaded one
 * replaces them per caption key.
 */
#include "core/program/HistoryRecording.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::program {
namespace {

using test::TempDir;

// Builds message texts holding only the normal and the special program names that the entry names
// read.
i18n::MessageTexts programNames(const std::string& normal, const std::string& special) {
    i18n::MessageTexts texts;
    texts.setText("ProgramName", normal);
    texts.setText("ProgramCName", special);
    return texts;
}

TEST(HistoryRecording, EntriesAreNamedByTheirKindInTheUserLanguage) {
    TempDir dir;
    const i18n::LanguageFile builtIn; // no language file: the built-in captions
    // The loaded file replaces the clock, brightness and both schedule captions, so each kind can
    // be compared with and without a translation.
    const i18n::LanguageFile translated = i18n::LanguageFile::loadPath(
        dir.write("ENGLISH.ini", "[Translations]\ntpform.TimeMenu.Caption=SET THE CLOCK\n"
                                 "frmNewBright.Caption=Brightness\ntimeForm.Caption=Opening hours\n"
                                 "newTime.Caption=On-duty periods\n"));
    const i18n::MessageTexts french = programNames("Programme normal", "Programme de garde");
    const i18n::MessageTexts none;

    // Each case holds references to the language and message objects above, and those objects
    // outlive the array in this scope.
    struct Case {
        HistoryEntryType type;
        bool special;
        const i18n::LanguageFile& language;
        const i18n::MessageTexts& messages;
        std::string name;
    };
    // Program entries read as the program name followed by the project stem in parentheses, and
    // they fall back to the bare stem when there are no message texts. Special brightness and
    // schedule entries add the special program name in parentheses. A special schedule uses the
    // on-duty caption instead of the opening-hours one.
    const Case cases[] = {
        {HistoryEntryType::NormalProgram, false, builtIn, french, "Programme normal (vitrine)"},
        {HistoryEntryType::SpecialProgram, true, builtIn, french, "Programme de garde (vitrine)"},
        {HistoryEntryType::NormalProgram, false, builtIn, none, "vitrine"},
        {HistoryEntryType::Clock, false, builtIn, french, "SET TIME"},
        {HistoryEntryType::Clock, false, translated, french, "SET THE CLOCK"},
        {HistoryEntryType::Brightness, false, builtIn, french, "Luminosite"},
        {HistoryEntryType::Brightness, true, builtIn, french, "Luminosite (Programme de garde)"},
        {HistoryEntryType::Brightness, true, translated, french, "Brightness (Programme de garde)"},
        {HistoryEntryType::Schedule, false, builtIn, french, "Heures d'ouverture"},
        {HistoryEntryType::Schedule, true, builtIn, french,
         "Heures d'ouverture (Programme de garde)"},
        {HistoryEntryType::Schedule, false, translated, french, "Opening hours"},
        {HistoryEntryType::Schedule, true, translated, french,
         "On-duty periods (Programme de garde)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(historyEntryName(c.type, c.special, c.messages, c.language, "vitrine"), c.name)
            << static_cast<int>(c.type) << (c.special ? " special" : "");
}

TEST(HistoryRecording, TheEntryHoldsWhatWasSentWhereItsTypeKeepsIt) {
    const i18n::MessageTexts texts = programNames("Programme normal", "Programme de garde");
    const i18n::LanguageFile language;
    // One send is reused across all cases; only its kind and special flag change, so any
    // difference in the entry comes from those two fields.
    HistorySend send;
    send.signs = {"LD010-0001", "LD010-0002"};
    send.synchronised = true;
    send.bright = 3;
    send.brightAuto = 2;
    send.scheduleText = "TEXT";
    send.projectStem = "vitrine";
    send.program.resize(2);

    // storedAsSpecial decides which schedule field gets the text, and keepsProgram decides whether
    // the two program rows are copied.
    struct Case {
        HistoryEntryType type;
        bool special;
        bool storedAsSpecial;
        bool keepsProgram;
    };
    for (const Case& c : {Case{HistoryEntryType::Clock, false, false, false},
                          Case{HistoryEntryType::Brightness, true, true, false},
                          Case{HistoryEntryType::Schedule, true, true, false},
                          Case{HistoryEntryType::Schedule, false, false, false},
                          Case{HistoryEntryType::NormalProgram, false, false, true},
                          Case{HistoryEntryType::SpecialProgram, true, true, true}}) {
        send.type = c.type;
        send.specialProgram = c.special;
        // The schedule text lands in exactly one of the two schedule fields, chosen by the stored
        // special flag. Only program kinds carry rows. Signs, brightness and the synchronised
        // flag, stored as isyesorno, are copied for every kind.
        const HistoryEntryInput entry = historyEntryFor(send, texts, language);
        const std::string what = std::to_string(static_cast<int>(c.type));
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.specialProgram, c.storedAsSpecial) << what;
        EXPECT_EQ(entry.specialSchedule, c.storedAsSpecial ? "TEXT" : "") << what;
        EXPECT_EQ(entry.normalSchedule, c.storedAsSpecial ? "" : "TEXT") << what;
        EXPECT_EQ(entry.program.size(), c.keepsProgram ? 2u : 0u) << what;
        EXPECT_EQ(entry.signs, send.signs);
        EXPECT_TRUE(entry.isyesorno);
        EXPECT_EQ(entry.bright, 3);
        EXPECT_EQ(entry.brightAuto, 2);
    }
}

} // namespace
} // namespace halvane::program
