// The hints (tool tips) of controls that have no hint key of their own kind: read under
// "W.C.Hint" and written by the translation template when the control shows one.

#include "core/app/IniFile.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/WindowTexts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace halvane::i18n {
namespace {

using test::TempDir;

struct HintCase {
    const char* control;
    ControlKind kind;
    const char* hint;                 // as the window shows it
    const char* translated;           // after the language, which has a key for every control
    std::optional<const char*> entry; // the template's "W.C.Hint" entry, if any
};

// The language holds "timeForm.<control>.Hint=<control> FR" for every control but "edtMissing".
const HintCase kCases[] = {
    {"Edit1", ControlKind::HintOnly, "Click to choose the hour", "Edit1 FR",
     "Click to choose the hour"},
    {"edtPlain", ControlKind::HintOnly, "", "", std::nullopt},
    {"edtMissing", ControlKind::HintOnly, "Minute", "Minute", "Minute"},
    {"lbl1", ControlKind::Label, "Opening hours", "lbl1 FR", "Opening hours"},
    {"lblPlain", ControlKind::Label, "", "", std::nullopt},
    {"chk1", ControlKind::CheckBox, "Open all day", "chk1 FR", "Open all day"},
    {"grp1", ControlKind::GroupBox, "Morning", "grp1 FR", "Morning"},
    {"rb1", ControlKind::RadioButton, "Yes", "rb1 FR", "Yes"},
    {"lst1", ControlKind::ListBox, "Known signs", "lst1 FR", "Known signs"},
    {"cbb1", ControlKind::ComboBox, "Size", "cbb1 FR", "Size"},
    {"rg1", ControlKind::RadioGroup, "Outline", "rg1 FR", "Outline"},
    {"mnu1", ControlKind::MenuItem, "Copy the row", "mnu1 FR", "Copy the row"},
    {"pnl1", ControlKind::Panel, "Preview", "pnl1 FR", "Preview"},
    // A control declared to keep its texts keeps its hint, and the template leaves it out.
    {"lblLink", ControlKind::Other, "https://example.org", "https://example.org", std::nullopt},
    // Buttons keep their own hint keys: always written, even empty.
    {"btn1", ControlKind::Button, "Save", "btn1 FR", "Save"},
    {"btn2", ControlKind::Button, "", "btn2 FR", ""},
};

WindowTexts hintWindow() {
    WindowTexts window{"timeForm", "Hours", {}};
    for (const HintCase& c : kCases)
        window.controls.push_back({c.control, c.kind, "", c.hint, {}, false});
    return window;
}

LanguageFile frenchHints(const TempDir& dir) {
    std::string ini = "[Translations]\r\n";
    for (const HintCase& c : kCases)
        if (std::string(c.control) != "edtMissing")
            ini += std::string("timeForm.") + c.control + ".Hint=" + c.control + " FR\r\n";
    dir.write("FR.ini", ini);
    return LanguageFile::load(dir.path(), "FR");
}

TEST(WindowHints, EveryControlShowingAHintHasItTranslated) {
    TempDir dir;
    WindowTexts window = hintWindow();
    translateWindow(window, frenchHints(dir));
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(window.controls[i].hint, kCases[i].translated) << kCases[i].control;
    // A hint alone changes no caption and no colour.
    const auto& edit = window.controls[0];
    EXPECT_EQ(edit.caption, "");
    EXPECT_FALSE(edit.fontMadeBlack);
}

TEST(WindowHints, TemplateWritesTheHintOfEveryControlShowingOne) {
    const auto entries = templateEntries(hintWindow());
    for (const HintCase& c : kCases) {
        const std::string key = std::string("timeForm.") + c.control + ".Hint";
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const auto& entry) { return entry.first == key; });
        if (c.entry) {
            ASSERT_NE(found, entries.end()) << key;
            EXPECT_EQ(found->second, *c.entry) << key;
        } else {
            EXPECT_EQ(found, entries.end()) << key;
        }
    }
    // The hint follows the control's own keys: a label's caption comes first.
    const auto caption = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.first == "timeForm.lbl1.Caption";
    });
    const auto hint = std::find_if(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.first == "timeForm.lbl1.Hint";
    });
    ASSERT_NE(caption, entries.end());
    EXPECT_EQ(hint, caption + 1);
}

TEST(WindowHints, WrittenTemplateTranslatesBackToTheSameHints) {
    TempDir dir;
    const auto path = dir / "example.ini";
    ASSERT_TRUE(WriteTranslationTemplate(path, {hintWindow()}, MessageTexts{}));
    const app::IniFile ini(path);
    EXPECT_EQ(ini.readString("Translations", "timeForm.Edit1.Hint", ""),
              "Click to choose the hour");
    EXPECT_FALSE(ini.readValue("Translations", "timeForm.edtPlain.Hint"));
    EXPECT_FALSE(ini.readValue("Translations", "timeForm.lblLink.Hint"));
    // The template read as a language gives every hint back unchanged.
    WindowTexts window = hintWindow();
    translateWindow(window, LanguageFile::load(dir.path(), "example"));
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(window.controls[i].hint, kCases[i].hint) << kCases[i].control;
}

} // namespace
} // namespace halvane::i18n
