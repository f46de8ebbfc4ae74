/*
 * Keeps the status line's table of texts by key, starting each key from its English text and
 * replacing it from section "NewMessage" of each language applied. A shown text is either fixed
 * (notice) or produced by a source function (show, noticeText). The source is called again after
 * each language, so a table text is rebuilt in the new language. text() looks a key up and fills
 * its "%n" through fillPlaceholders. captionOf strips a button's mnemonic marks so its caption can
 * be passed as an argument.
 */
#include "gui/main/StatusLine.h"

#include "core/Result.h"
#include "gui/GuiContext.h"

#include <QAbstractButton>
#include <QLabel>

namespace halvane::gui {

namespace {

// The text with "%1" … "%9" replaced by the arguments in one pass, so an argument that holds a
// "%" (a file name) is taken as it stands.
QString withArguments(const QString& text, const QStringList& arguments) {
    // Arguments are handed over in order, as UTF-8 std::strings, to the same fillPlaceholders the
    // core uses.
    std::vector<std::string> values;
    values.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : arguments)
        values.push_back(argument.toStdString());
    return toQString(fillPlaceholders(text.toStdString(), values));
}

} // namespace

// Built once on first call. Both the constructor and languageApplied walk this list, so a key
// missing here is never read from a language file.
const std::vector<StatusLine::Text>& StatusLine::texts() {
    static const std::vector<Text> texts = {
        {"NoSignKnown", "No cross is known yet: add one with \"halvane-cli profiles add SERIAL\" "
                        "or the port dialog."},
        {"SignsKnown", "Known crosses: %1. Press %2 to create a program."},
        {"AddSignFirst", "No cross is known yet: add your cross first."},
        {"WindowMissing", "This window is not part of this version yet."},
        {"NormalProgramStarted", "Normal program: add up to 44 rows; each OK adds the row shown."},
        {"SpecialProgramStarted", "On-duty program: add up to 6 rows; each OK adds the row shown."},
        {"ProgramOpened", "%1 opened: %2 rows."},
        {"NothingToSave", "Nothing to save yet: add a row and press OK first."},
        {"ProgramSaved", "Saved: %1"},
        {"TextShortened", "The text is too wide for the cross: it was shortened to \"%1\"."},
        {"NoFaqForLanguage", "There is no questions and answers document for the language %1."},
        {"FaqMissing", "The questions and answers document %1 is missing. Reinstall Halvane or "
                       "copy the document into the FAQ folder of %2."},
        {"NoPdfViewer", "No program to show %1 was found: install a PDF viewer."},
        {"SendRunning", "A send is already running; wait until it ends."},
        {"NothingToSend", "The program has no row to send: add a row and press OK."},
        {"HintStart", "Press %1 for the normal program, %2 for the on-duty program, or %3 to "
                      "open a saved one."},
        {"HintPressOk", "Press OK to add this row to the program."},
        {"SendStopped", "Stopped."},
        {"ProgramFiles", "Program"},
    };
    return texts;
}

// The map starts with every listed key in English, so text() finds each one even before any
// language is applied.
StatusLine::StatusLine(QLabel* label) : label_(label) {
    for (const Text& text : texts())
        texts_[text.key] = QString::fromUtf8(text.english);
}

// A key not in the table falls back to an empty template, so the result carries none of the
// arguments' text.
QString StatusLine::text(const char* key, const QStringList& arguments) const {
    const auto found = texts_.find(key);
    return withArguments(found == texts_.end() ? QString() : found->second, arguments);
}

// Clearing source_ makes languageApplied leave this text alone; the empty style sheet drops any
// styling set on the label before.
void StatusLine::notice(const QString& text) {
    source_ = nullptr;
    label_->setStyleSheet(QString());
    label_->setText(text);
}

// The lambda keeps the key pointer itself, not a copy of the text, so `key` must stay valid as
// long as this source may be called again; string literals do.
void StatusLine::noticeText(const char* key, const QStringList& arguments) {
    show([this, key, arguments] { return text(key, arguments); });
}

// `source` is called at once and again after each language, so it must not be empty: calling an
// empty std::function throws.
void StatusLine::show(std::function<QString()> source) {
    source_ = std::move(source);
    label_->setStyleSheet(QString());
    label_->setText(source_());
}

void StatusLine::languageApplied(const app::IniDocument& language) {
    // Each text is read with the one shown so far as its default, so a language without the
    // key keeps the text of the language applied before.
    for (const Text& text : texts())
        if (const auto value = language.value("NewMessage", text.key); value && !value->empty())
            texts_[text.key] = toQString(*value);
    // Only a text given through show or noticeText is rebuilt; a notice stays as it was written.
    if (source_)
        label_->setText(source_());
}

// Returns the label's current text, whichever way it was set.
QString StatusLine::shown() const {
    return label_->text();
}

// "&&" is a literal ampersand. It is parked as \x01 while the single mnemonic "&"s are removed,
// then restored: "Save && &Quit" → "Save \x01 Quit" → "Save & Quit".
QString captionOf(const QAbstractButton* button) {
    QString text = button->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

} // namespace halvane::gui
