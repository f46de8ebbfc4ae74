#pragma once
// The history window: the entries of history.db (date, kind, signs, label), the details of
// the selected one, replaying an entry into the editor, the three restores of the current
// programs run by the messages "ProgramShow" and "CurrenShow n", deleting the whole history,
// and importing the history.mdb of a Windows installation. One instance lives for the run;
// it is shown without blocking the main window.

#include "core/program/HistoryStore.h"
#include "core/services/AppContext.h"
#include "core/services/HistoryService.h"
#include "gui/sendflow/FlowTexts.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class frmHistory;
}

namespace halvane::gui {

class TfrmHistory : public QDialog {
    Q_OBJECT

  public:
    // Grid columns.
    enum Column { DateColumn, KindColumn, SignsColumn, NameColumn, ColumnCount };

    explicit TfrmHistory(services::AppContext& context, QWidget* parent = nullptr);
    ~TfrmHistory() override;

    // The message keys (section [NewMessage]) of the texts this window composes: grid
    // headings, the detail lines, the status texts and questions.
    static const std::vector<FlowTextKey>& messageKeys();

    // Reloads the grid from history.db, newest first.
    void ShowAllList();
    // A text the main window received from another instance or the command line:
    // "ProgramShow" runs Button1, "CurrenShow" n runs Button2 (n = 0) or Button3 (n = 1),
    // "HistoryShow" shows the window in front. Says what the window did ("history window,
    // Button3: restored the special program of entry 3 (3 rows)"); nothing when the text
    // means none of them.
    std::optional<QString> handleShellMessage(const QString& text);
    // Imports an old history.mdb (the menu entry asks for the file, then calls this). The
    // result is shown in the status line and a message box.
    void importFile(const QString& mdbFile);
    // The Bianhao of the entry in grid row `row` (after sorting), or nothing.
    std::optional<std::int64_t> entryAt(int row) const;
    // Selects the grid row of entry `id`; false when it is not listed.
    bool selectEntry(std::int64_t id);

  signals:
    // A program was replayed into the editor (0 normal, 1 special): the main window shows it.
    void programReplayed(int program);
    // An entry was replayed (by the replay button or a restore): the next sends' device
    // selection offers its signs, until the window is shown again.
    void entryReplayed(const halvane::services::OfferedSend& offer);
    // The replay button ran: the main window starts the send the entry offers (the clock,
    // brightness, opening hours, normal or special program), as its menu entry or button would.
    void sendRequested(const halvane::services::OfferedSend& offer);
    // The window was shown: the signs a replay offered are no longer offered.
    void offerWithdrawn();
    // Entries were added by an import.
    void historyImported(int count);

  public slots:
    void btn1Click();       // replay the selected entry, then send it again
    void Button1Click();    // restore the newest normal and special programs
    void Button2Click();    // restore the newest normal program (special one cleared)
    void Button3Click();    // restore the newest special program (normal one cleared)
    void btnBitBtn3Click(); // delete all, after asking
    void btnImportClick();  // choose a history.mdb and import it
    // Shows the headings and details again in the language just applied.
    void languageApplied();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<program::HistoryStore> openStore();
    void showDetails();
    // The detail lines of the parts an entry of `type` holds (brightness, schedule, clock,
    // program copy), as far as they can be read.
    void addPartLines(program::HistoryStore& store, std::int64_t id, program::HistoryEntryType type,
                      QStringList& lines) const;
    // Tells the main window what a replay did: the program it shows and the signs it offers.
    void announce(const services::EditorReplay& replayed, std::vector<std::string>& problems);
    // Button1..3; says what was restored.
    QString restoreCurrent(program::HistoryRestore which);
    void showStatus(const std::vector<std::string>& problems);
    void deleteAllConfirmed();
    void showHeadings();
    QString text(const char* key) const;
    // A sign's recorded outcome ("succeeded", "failed", "stopped") in words of the language.
    QString outcomeText(const std::string& outcome) const;

    services::AppContext& context_;
    std::unique_ptr<Ui::frmHistory> ui_;
};

// The kind of an entry in words ("Normal program" ...) in the language of `texts`; an entry of
// no known type is shown with its type as stored.
QString historyKindText(const i18n::MessageTexts& texts, const program::HistoryListEntry& entry);

} // namespace halvane::gui

Q_DECLARE_METATYPE(halvane::services::OfferedSend)
