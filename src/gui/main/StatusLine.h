#pragma once
// The main window's status line: what it says is a text of its own table (key in section
// "NewMessage" of the language files, English until a language gives one) or a text handed to
// it. A text read from the table is shown again in the new language whenever a language is
// applied, so no text of the previous language stays.

#include "core/app/IniFile.h"

#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;
class QLabel;

namespace halvane::gui {

class StatusLine {
  public:
    // "%1", "%2" … in a text stand for what the text names (a file, a button).
    struct Text {
        const char* key;
        const char* english;
    };
    static const std::vector<Text>& texts();

    explicit StatusLine(QLabel* label);

    // A text of the table in the current language, its "%n" filled in.
    QString text(const char* key, const QStringList& arguments = {}) const;
    // Shows a text as it stands (it does not follow a later language).
    void notice(const QString& text);
    // Shows a text of the table; it follows the language.
    void noticeText(const char* key, const QStringList& arguments = {});
    // Shows what `source` says now and again after each language.
    void show(std::function<QString()> source);
    // Reads the table's texts of the language just applied and shows the current one again.
    void languageApplied(const app::IniDocument& language);
    QString shown() const;

  private:
    QLabel* label_;
    std::map<std::string, QString> texts_;
    std::function<QString()> source_;
};

// A button's caption as a text names it: without the mnemonic's "&".
QString captionOf(const QAbstractButton* button);

} // namespace halvane::gui
