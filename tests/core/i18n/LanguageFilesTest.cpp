/*
 * Tests the reading and writing of language files: listing them, turning a language name into a
 * file inside the language folder, splitting the yes/no caption, layering message texts over those
 * read before, the Windows-1252 fallback, damaged files, and the completeness of the installed
 * files. The last tests build translation keys, translate a sample window and write a translation
 * template, which overwrites only its own keys. A LanguageFile is loaded once and then applied to
 * MessageTexts or passed to translateWindow; a load that fails carries a problem, and applying it
 * changes nothing.
 */
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"
#include "core/i18n/TranslationKeys.h"
#include "core/i18n/WindowTexts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace halvane::i18n {
namespace {

using test::TempDir;

TEST(ListLanguages, ListsIniFilesSortedWithoutTarvelin) {
    TempDir dir;
    // The extension is matched without regard to case ("FRANCAIS.INI" is listed); "readme.txt" is
    // not.
    for (const char* name : {"NEDERLANDS.ini", "ENGLISH.ini", "Tarvelin.ini", "tarvelin.ini",
                             "FRANCAIS.INI", "readme.txt", "TARVELIN.ini"})
        dir.write(name, "[Message]\n");
    // A folder whose name ends in ".ini" is not a language.
    std::filesystem::create_directories(dir / "sub.ini");
    // Only the two spellings of the hidden language are excluded; any other is a language.
    EXPECT_EQ(ListLanguages(dir.path()),
              (std::vector<std::string>{"ENGLISH", "FRANCAIS", "NEDERLANDS", "TARVELIN"}));
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(ListLanguages(dir / "missing").empty());
}

TEST(ListLanguages, InstalledLanguagesAreFrenchEnglishDutchAndItalian) {
    // Reads the language files kept in the source tree, so adding or removing one there changes
    // this expectation.
    EXPECT_EQ(ListLanguages(std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language"),
              (std::vector<std::string>{"ENGLISH", "FRANCAIS", "ITALIANO", "NEDERLANDS"}));
}

TEST(LanguageFilePath, FindsFilesWithoutRegardToCaseAndRefusesPaths) {
    TempDir dir;
    // Found for "FRANCAIS" though both the name and its extension differ in case.
    dir.write("language/francais.Ini", "[Message]\nSending=x\n");
    // Lies one level above the language folder, where "../secret" would reach it.
    dir.write("secret.ini", "[Message]\nSending=leak\n");
    const auto folder = dir / "language";
    ASSERT_TRUE(languageFilePath(folder, "FRANCAIS"));
    EXPECT_EQ(languageFilePath(folder, "FRANCAIS")->filename(), "francais.Ini");
    // Separators of either kind, parent references and the empty name are all refused.
    for (const char* bad : {"../secret", "..", "a/b", "a\\b", ""})
        EXPECT_FALSE(languageFilePath(folder, bad)) << bad;
    const LanguageFile escaped = LanguageFile::load(folder, "../secret");
    EXPECT_TRUE(escaped.problem());
    MessageTexts texts;
    // Applying a refused load leaves the text as it started, empty.
    texts.apply(escaped);
    EXPECT_EQ(texts.text("Sending"), "");
}

TEST(YesNo, SplitsByCharacters) {
    const struct {
        const char* text;
        const char* yes;
        const char* no;
    } cases[] = {
        {"OUI/NON", "OUI", "NON"},
        {"YES/NO", "YES", "NO"},
        {"ABC", "ABC", ""},
        {"AB", "AB", ""},
        {"", "", ""},
        {"ABCD", "ABC", ""},
        {"S\xC3\x8C /NO", "S\xC3\x8C ", "NO"}, // an accented letter counts as one character
        {"JA /NEE", "JA ", "NEE"},
    };
    for (const auto& c : cases) {
        const YesNoCaptions captions = parseYesNo(c.text);
        EXPECT_EQ(captions.yes, c.yes) << c.text;
        EXPECT_EQ(captions.no, c.no) << c.text;
    }
}

TEST(MessageTexts, StartEmptyAndKeepPreviousTextsForMissingKeys) {
    TempDir dir;
    // Section and key names match without regard to case, the first of two equal keys wins, keys
    // outside the known set ("Extra") are still kept, and [NewMessage] is read as well as
    // [message].
    dir.write("FRANCAIS.ini", "[message]\r\nSENDING=Envoi\r\nSystemMSG=Message\r\n"
                              "Extra=en plus\r\nsending=second ignored\r\n"
                              "[NewMessage]\r\nProgramName=Programme\r\n");
    dir.write("GERMAN.ini", "[Message]\nSending=Senden\nYES_NO=\n");
    MessageTexts texts;
    // Before any language is applied, known keys exist with empty texts.
    EXPECT_EQ(texts.text("SendingOk"), "");
    EXPECT_TRUE(texts.contains("AskTimeClose"));

    texts.apply(LanguageFile::load(dir.path(), "FRANCAIS"));
    EXPECT_EQ(texts.text("Sending"), "Envoi");
    EXPECT_EQ(texts.text("programname"), "Programme");
    EXPECT_EQ(texts.text("Extra"), "en plus");

    // A second file overrides only the keys it holds.
    texts.apply(LanguageFile::load(dir.path(), "GERMAN"));
    EXPECT_EQ(texts.text("Sending"), "Senden");
    EXPECT_EQ(texts.text("SystemMSG"), "Message"); // kept from the language before
    EXPECT_EQ(texts.text("ProgramName"), "Programme");

    // No such file: the load carries a problem, and applying it keeps every text.
    const LanguageFile chinese = LanguageFile::load(dir.path(), "Chinese");
    EXPECT_TRUE(chinese.problem());
    texts.apply(chinese);
    EXPECT_EQ(texts.text("Sending"), "Senden");
}

TEST(MessageTexts, ApplyLanguageMessagesReadsFromTheProgramFolder) {
    TempDir home;
    home.write("language/ENGLISH.ini", "[Message]\r\nSendingOk=Done\r\n");
    MessageTexts texts;
    // Looks under the language subfolder of the given program folder.
    EXPECT_TRUE(applyLanguageMessages(texts, home.path(), "ENGLISH"));
    EXPECT_EQ(texts.text("SendingOk"), "Done");
    const auto applied = applyLanguageMessages(texts, home.path(), "Chinese");
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.error().kind, ErrorKind::NotFound);
    // The error names the file it looked for, and the texts are left as they were.
    EXPECT_NE(applied.error().message.find("Chinese.ini"), std::string::npos)
        << applied.error().message;
    EXPECT_EQ(texts.text("SendingOk"), "Done");
}

TEST(LanguageFile, SaysWhichFileWasReadAsWindows1252) {
    struct Case {
        const char* what;
        std::string bytes;
        bool fallback;
    };
    const Case cases[] = {
        {"Windows-1252 from a Windows installation", "[Message]\r\nSending=Envoi en cours\xE9\r\n",
         true},
        {"UTF-8", "[Message]\nSending=Envoi en cours\xC3\xA9\n", false},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF[Message]\nSending=Envoi en cours\xC3\xA9\n",
         false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir.write("FRANCAIS.ini", c.bytes);
        const LanguageFile file = LanguageFile::load(dir.path(), "FRANCAIS");
        MessageTexts texts;
        texts.apply(file);
        // The texts are read either way; the fallback keeps the accented letter.
        EXPECT_EQ(texts.text("Sending"), "Envoi en cours\xC3\xA9") << c.what;
        EXPECT_EQ(file.readAsWindows1252(), c.fallback) << c.what;
        if (!c.fallback) {
            // The streamed message is built only when the expectation fails, that is only when
            // problem() is set, so the dereference is reached only then.
            EXPECT_FALSE(file.problem()) << c.what << ": " << file.problem()->message;
            continue;
        }
        // A fallback read is still reported as a problem, naming the file's path and the encoding.
        ASSERT_TRUE(file.problem()) << c.what;
        const std::string& message = file.problem()->message;
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find("Windows-1252"), std::string::npos) << message;
    }
}

TEST(MessageTexts, DamagedLanguageFilesChangeNothing) {
    TempDir dir;
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", std::string("\x00\x01[Message]\nSending=\x00\xFF", 22)},
        {"truncated", std::string("\xFF\xFE[\0M\0]\0\n\0S\0=\0x", 15)},
        {"noequals", "[Message]\nSending\nSendingOk\n"},
    };
    for (const auto& [name, bytes] : cases) {
        dir.write(std::string(name) + ".ini", bytes);
        MessageTexts texts;
        texts.setText("Sending", "before");
        texts.apply(LanguageFile::load(dir.path(), name));
        // Each damaged file leaves the text set before it.
        EXPECT_EQ(texts.text("Sending"), "before") << name;
    }
}

TEST(MessageTexts, InstalledFilesHoldEveryKnownKey) {
    const auto folder = std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language";
    for (const std::string& name : ListLanguages(folder)) {
        const LanguageFile file = LanguageFile::load(folder, name);
        // ASSERT stops at the first installed language that fails to load.
        ASSERT_FALSE(file.problem()) << file.problem()->message;
        for (const MessageKey& k : knownMessageKeys()) {
            const auto value = file.document().value(k.section, k.key);
            ASSERT_TRUE(value) << name << " lacks [" << k.section << "] " << k.key;
            EXPECT_FALSE(value->empty()) << name << " " << k.key;
        }
        MessageTexts texts;
        texts.apply(file);
        // Every installed language must also give a non-empty "no" caption.
        EXPECT_FALSE(texts.yesNo().no.empty()) << name;
    }
}

TEST(TranslationKeys, AreWindowControlAndPropertyJoinedByDots) {
    EXPECT_EQ(windowCaptionKey("timeForm"), "timeForm.Caption");
    EXPECT_EQ(controlCaptionKey("tpform", "Button9"), "tpform.Button9.Caption");
    EXPECT_EQ(controlHintKey("tpform", "Button9"), "tpform.Button9.Hint");
    // Tool-button hints use a lower-case "hint", unlike control hints.
    EXPECT_EQ(toolButtonHintKey("tpform", "ToolButton1"), "tpform.ToolButton1.hint");
    // List items join the control name and "Items" without a dot, then the index.
    EXPECT_EQ(listItemKey("FDTsel", "rg1", 0), "FDTsel.rg1Items.0");
}

WindowTexts sampleWindow() {
    // Control fields are name, kind, caption, hint, list items and fontMadeBlack, in that order.
    WindowTexts w{"FDTsel", "Dates", {}};
    w.controls.push_back({"rg1", ControlKind::RadioGroup, "Choix", "", {"un", "deux"}, false});
    w.controls.push_back({"btn1", ControlKind::Button, "OK", "valider", {}, false});
    w.controls.push_back({"tb1", ControlKind::ToolButton, "", "outil", {}, false});
    w.controls.push_back({"edt1", ControlKind::Other, "texte", "", {}, false});
    w.controls.push_back({"N0", ControlKind::MenuItem, "Copier", "", {}, false});
    return w;
}

TEST(WindowTexts, TranslatesOnlyKeysWrittenInTheirExactForm) {
    TempDir dir;
    dir.write("EN.ini", "[Translations]\nFDTsel.Caption=Dates EN\n"
                        "FDTsel.rg1Items.0=one\nFDTsel.rg1.Items.1=wrong form\n"
                        "FDTsel.btn1.hint=Apply\nFDTsel.tb1.Hint=Tool\n"
                        "FDTsel.edt1.Caption=never\nFDTsel.N0.Caption=Copy\n");
    WindowTexts w = sampleWindow();
    translateWindow(w, LanguageFile::load(dir.path(), "EN"));
    EXPECT_EQ(w.title, "Dates EN");
    EXPECT_EQ(w.controls[0].items, (std::vector<std::string>{"one", "deux"}));
    EXPECT_EQ(w.controls[0].caption, "Choix");
    EXPECT_EQ(w.controls[1].hint, "Apply"); // ".Hint" and ".hint" are the same key when read
    EXPECT_EQ(w.controls[2].hint, "Tool");
    // A control of kind Other keeps its caption even when the file has a key for it.
    EXPECT_EQ(w.controls[3].caption, "texte");
    EXPECT_FALSE(w.controls[3].fontMadeBlack);
    EXPECT_EQ(w.controls[4].caption, "Copy");
    // The button is marked fontMadeBlack though only its hint was translated.
    EXPECT_TRUE(w.controls[1].fontMadeBlack);
}

TEST(WriteTranslationTemplate, OverwritesItsKeysAndKeepsOthers) {
    TempDir dir;
    const auto path = dir.write("example.ini", "[Translations]\nFDTsel.Caption=old\nmine=kept\n"
                                               "[Message]\nSending=old\n");
    MessageTexts texts;
    texts.setText("Sending", "Envoi");
    ASSERT_TRUE(WriteTranslationTemplate(path, {sampleWindow()}, texts));
    const app::IniFile ini(path);
    // The template's own key replaces the old value, while "mine" is kept.
    EXPECT_EQ(ini.readString("Translations", "FDTsel.Caption", ""), "Dates");
    EXPECT_EQ(ini.readString("Translations", "mine", ""), "kept");
    EXPECT_EQ(ini.readString("Translations", "FDTsel.rg1Items.1", ""), "deux");
    // Buttons are written with ".Hint" and tool buttons with ".hint", as the key functions build
    // them.
    EXPECT_EQ(ini.readString("Translations", "FDTsel.btn1.Hint", ""), "valider");
    EXPECT_EQ(ini.readString("Translations", "FDTsel.tb1.hint", ""), "outil");
    // Controls of kind Other get no entry.
    EXPECT_FALSE(ini.readValue("Translations", "FDTsel.edt1.Caption"));
    EXPECT_EQ(ini.readString("Message", "Sending", ""), "Envoi");
    // "strlenError" is written though these texts never set it, while "SystemMSG" is not written.
    EXPECT_TRUE(ini.readValue("Message", "strlenError"));
    EXPECT_FALSE(ini.readValue("Message", "SystemMSG"));
}

} // namespace
} // namespace halvane::i18n
