/*
 * Translates and exports the texts of one window described as WindowTexts. translateWindow walks
 * the controls in order and looks each text up in the language file under a key from
 * TranslationKeys, and the control's kind decides which texts are looked up. templateEntries makes
 * the matching key/text pairs for the translation template. WriteTranslationTemplate writes the
 * pairs of all windows, together with the template message keys, in one INI write.
 */
#include "core/i18n/WindowTexts.h"

#include "core/i18n/TranslationKeys.h"

#include <tuple>

namespace halvane::i18n {
namespace {

bool isList(ControlKind k) {
    return k == ControlKind::ListBox || k == ControlKind::RadioGroup || k == ControlKind::ComboBox;
}

// The list kinds add their own caption to the named caption kinds; ToolButton, HintOnly and Other
// have none.
bool hasCaption(ControlKind k) {
    switch (k) {
    case ControlKind::Label:
    case ControlKind::RzLabel:
    case ControlKind::CheckBox:
    case ControlKind::RzCheckBox:
    case ControlKind::BitBtn:
    case ControlKind::Button:
    case ControlKind::CxButton:
    case ControlKind::Panel:
    case ControlKind::MenuItem:
    case ControlKind::GroupBox:
    case ControlKind::RadioButton:
    case ControlKind::LabeledEdit:
        return true;
    default:
        return isList(k);
    }
}

// Buttons and tool buttons have a hint key of their own kind, written even when empty.
bool hasButtonHint(ControlKind k) {
    return k == ControlKind::Button || k == ControlKind::BitBtn || k == ControlKind::CxButton ||
           k == ControlKind::ToolButton;
}

// Any other control shows its hint under W.C.Hint when it has one: a tool tip of an edit, a
// list or a label reads in the language as the captions do. Other keeps all its texts.
bool hasOwnHint(const ControlTexts& c) {
    return !hasButtonHint(c.kind) && c.kind != ControlKind::Other && !c.hint.empty();
}

// RzLabel, RzCheckBox, MenuItem, ToolButton, HintOnly, Other and the list kinds are not blackened.
bool blackensFont(ControlKind k) {
    switch (k) {
    case ControlKind::Label:
    case ControlKind::BitBtn:
    case ControlKind::Panel:
    case ControlKind::CheckBox:
    case ControlKind::Button:
    case ControlKind::CxButton:
    case ControlKind::GroupBox:
    case ControlKind::RadioButton:
    case ControlKind::LabeledEdit:
        return true;
    default:
        return false;
    }
}

} // namespace

void translateWindow(WindowTexts& window, const LanguageFile& language) {
    window.title = language.translation(windowCaptionKey(window.name), window.title);
    for (ControlTexts& c : window.controls) {
        // List items are read first, each keyed by its index, and the list's caption comes after
        // them.
        if (isList(c.kind))
            for (std::size_t i = 0; i < c.items.size(); ++i)
                c.items[i] = language.translation(
                    listItemKey(window.name, c.name, static_cast<int>(i)), c.items[i]);
        if (hasCaption(c.kind))
            c.caption = language.translation(controlCaptionKey(window.name, c.name), c.caption);
        // A button's hint is looked up even when it is empty, unlike hasOwnHint below, which needs
        // a non-empty hint.
        if (c.kind == ControlKind::Button || c.kind == ControlKind::BitBtn ||
            c.kind == ControlKind::CxButton)
            c.hint = language.translation(controlHintKey(window.name, c.name), c.hint);
        if (c.kind == ControlKind::ToolButton)
            c.hint = language.translation(toolButtonHintKey(window.name, c.name), c.hint);
        if (hasOwnHint(c))
            c.hint = language.translation(controlHintKey(window.name, c.name), c.hint);
        // Once set, the flag stays set, so translating a window again never clears it.
        c.fontMadeBlack = c.fontMadeBlack || blackensFont(c.kind);
    }
}

std::vector<std::pair<std::string, std::string>> templateEntries(const WindowTexts& window) {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back(windowCaptionKey(window.name), window.title);
    for (const ControlTexts& c : window.controls) {
        const std::string& w = window.name;
        // Only these kinds get entries of their own. RzLabel, RzCheckBox, CxButton, Panel and
        // HintOnly fall to default and get at most the hasOwnHint entry below; CxButton does not
        // get even that.
        switch (c.kind) {
        case ControlKind::Label:
        case ControlKind::CheckBox:
        case ControlKind::MenuItem:
        case ControlKind::GroupBox:
        case ControlKind::LabeledEdit:
            out.emplace_back(controlCaptionKey(w, c.name), c.caption);
            break;
        case ControlKind::Button:
        case ControlKind::BitBtn:
            out.emplace_back(controlCaptionKey(w, c.name), c.caption);
            // The hint is written even when it is empty.
            out.emplace_back(controlHintKey(w, c.name), c.hint);
            break;
        case ControlKind::ToolButton:
            out.emplace_back(toolButtonHintKey(w, c.name), c.hint);
            break;
        case ControlKind::RadioButton:
            // Radio buttons use a lower-case ".caption" tail, built here rather than by
            // controlCaptionKey.
            out.emplace_back(w + "." + c.name + ".caption", c.caption);
            break;
        case ControlKind::ListBox:
        case ControlKind::RadioGroup:
        case ControlKind::ComboBox:
            for (std::size_t i = 0; i < c.items.size(); ++i)
                out.emplace_back(listItemKey(w, c.name, static_cast<int>(i)), c.items[i]);
            // As in translateWindow, the items come before the list's caption.
            out.emplace_back(controlCaptionKey(w, c.name), c.caption);
            break;
        default:
            break;
        }
        if (hasOwnHint(c))
            out.emplace_back(controlHintKey(w, c.name), c.hint);
    }
    return out;
}

Result<void> WriteTranslationTemplate(const std::filesystem::path& templateFile,
                                      const std::vector<WindowTexts>& windows,
                                      const MessageTexts& messages) {
    // Holds section, key and text triples: the windows first, in the given order, then the message
    // keys.
    std::vector<std::tuple<std::string, std::string, std::string>> values;
    for (const WindowTexts& window : windows)
        for (auto& [key, text] : templateEntries(window))
            values.emplace_back("Translations", key, text);
    for (const std::string& key : templateMessageKeys())
        values.emplace_back("Message", key, messages.text(key));
    app::IniFile file(templateFile);
    // All values go to the file in one writeMany call, and its Result is passed on unchanged.
    return file.writeMany(values);
}

} // namespace halvane::i18n
