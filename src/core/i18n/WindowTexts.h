#pragma once
// The translatable texts of one window, described without any window toolkit: the windows fill
// this from their widgets (by objectName), the language code translates it, and the windows put
// the texts back. The same description feeds the translation template.

#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halvane::i18n {

// The control kinds the language files know. Kinds not listed keep their texts (Other).
enum class ControlKind {
    Label,       // label
    RzLabel,     // Raize label
    CheckBox,    // check box
    RzCheckBox,  // Raize check box
    BitBtn,      // picture button (also a button)
    Button,      // push button
    CxButton,    // DevExpress button
    Panel,       // panel
    MenuItem,    // menu item (pop-up menu items by their own names)
    GroupBox,    // group box
    RadioButton, // radio button
    LabeledEdit, // labelled edit: the caption is its label
    ToolButton,  // tool button: only its hint
    ListBox,     // list box
    RadioGroup,  // radio group
    ComboBox,    // combo box
    HintOnly,    // any other control that shows a hint (edit, spin box, grid ...): only its hint
    Other,       // keeps all its texts
};

struct ControlTexts {
    std::string name; // component name, e.g. "Button9"
    ControlKind kind = ControlKind::Other;
    std::string caption;
    std::string hint; // the tool tip; empty when the control shows none
    std::vector<std::string> items;
    // Set by translateWindow for the kinds whose font turns black once translated.
    bool fontMadeBlack = false;
};

struct WindowTexts {
    std::string name;                   // component name, e.g. "timeForm"
    std::string title;                  // the window's caption
    std::vector<ControlTexts> controls; // in creation order
};

// Replaces every text for which the language file has a key, as the handled-kinds rules say:
// captions, hints of buttons and cxButtons, ".hint" of tool buttons, "Items." i of lists and
// then the list's own caption. Every other control that shows a hint (all kinds but Other)
// has it read under ".Hint" as well. A missing key leaves the text unchanged.
void translateWindow(WindowTexts& window, const LanguageFile& language);

// The entries the template writes for one window, in order: W.Caption, then per control the
// keys of its kind (labels, check boxes, buttons with their hints, menu items, group boxes,
// labelled edits, tool-button hints, radio buttons as ".caption", list items and captions),
// then ".Hint" for any other control (all kinds but Other) that shows a hint.
std::vector<std::pair<std::string, std::string>> templateEntries(const WindowTexts& window);

// Writes the texts of the given windows into section "Translations" and the ten template
// message keys with their current texts into section "Message" of the template file
// (example.ini in the program folder). Existing keys are overwritten, other keys stay.
// Fails with the Error of the INI write.
Result<void> WriteTranslationTemplate(const std::filesystem::path& templateFile,
                                      const std::vector<WindowTexts>& windows,
                                      const MessageTexts& messages);

inline constexpr const char* kTranslationTemplateName = "example.ini";

} // namespace halvane::i18n