/*
 * Shows the send history in a four-column grid and, for the selected entry, a detail text composed
 * from the core's HistoryStore, and replays or restores entries into the editor. Every read opens
 * the store anew through openStore, and a failed open is reported in the status label while the
 * window shows what it already has. ShowAllList rebuilds the grid; showDetails follows the
 * selection and relies on the entry number and type ID stored in each cell. Replays and restores
 * report to the rest of the program through signals; restoreCurrent also returns a log sentence
 * that handleShellMessage passes back to the shell caller.
 */
#include "gui/history/TfrmHistory.h"

#include "ui_TfrmHistory.h"

#include "core/app/ShellMessages.h"
#include "core/program/MdbHistoryImport.h"
#include "core/program/ProjectTable.h"
#include "core/services/HistoryService.h"
#include "core/services/JobOutcome.h"
#include "gui/sendflow/FlowTexts.h"
#include "gui/sendflow/StepTexts.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidgetItem>

namespace halvane::gui {
namespace {

// Every cell of a row carries the entry number and type ID under these roles, so they stay with
// the row when the grid is sorted.
constexpr int kIdRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The separator goes only between items: {"A","B"} with ", " gives "A, B", and an empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : separator) + item;
    return out;
}

// The three periods of a special-period text (six dates dd-MM-yyyy, then the hour and minute
// of each of the six points) as "from ... to ..." lines.
QStringList specialPeriodLines(const i18n::MessageTexts& texts, const std::string& text) {
    // The text must hold 60 date characters and 24 time characters; a shorter one is shown raw on
    // a single indented line.
    QStringList lines;
    if (text.size() < 60 + 24)
        return {QStringLiteral("  ") + q(text)};
    // Point p takes its date from characters p*10 to p*10+9, its hour from 60+p*4 and its minute
    // from 62+p*4; for p = 1 that is date 10–19, hour 64–65 and minute 66–67.
    const auto point = [&](int p) {
        return QStringLiteral("%1 %2:%3")
            .arg(q(text.substr(static_cast<std::size_t>(p) * 10, 10)),
                 q(text.substr(60 + static_cast<std::size_t>(p) * 4, 2)),
                 q(text.substr(62 + static_cast<std::size_t>(p) * 4, 2)));
    };
    // Row r pairs points 2r and 2r+1, so the three lines show points 0–1, 2–3 and 4–5.
    for (int row = 0; row < 3; ++row)
        lines << QStringLiteral("  ") +
                     flowText(texts, TfrmHistory::messageKeys(), "HistoryPeriodLine")
                         .arg(point(2 * row), point(2 * row + 1));
    return lines;
}

} // namespace

// Each key has its English fallback, which flowText uses when the message texts lack the key; the
// keys are also used by historyKindText and specialPeriodLines.
const std::vector<FlowTextKey>& TfrmHistory::messageKeys() {
    static const std::vector<FlowTextKey> keys = {
        {"HISTORYTIME", "Date"},
        {"HISTORYNAME", "Name"},
        {"HistoryKind", "Kind"},
        {"HistorySigns", "Signs"},
        {"HistoryKindClock", "Clock"},
        {"HistoryKindBrightness", "Brightness"},
        {"HistoryKindOpeningHours", "Opening hours"},
        {"HistoryKindNormal", "Normal program"},
        {"HistoryKindSpecial", "Special program"},
        {"HistoryKindUnknown", "Unknown (%1)"},
        {"HistoryEmpty", "The history is empty: every send to the signs adds an entry here."},
        {"HistorySent", "Sent: %1"},
        {"HistoryDate", "Date: %1"},
        {"HistoryLabel", "Label: %1"},
        {"HistoryToSigns", "To the signs:"},
        {"HistoryNoSigns", "(none recorded)"},
        {"HistorySynchronised", "(synchronised)"},
        {"HistoryBrightnessAuto", "Brightness: automatic (level %1)"},
        {"HistoryBrightness", "Brightness: level %1"},
        {"HistoryOpeningHours", "Opening hours: the week schedule sent (a replay restores it)"},
        {"HistorySpecialPeriods", "Special periods:"},
        {"HistoryPeriodLine", "%1 to %2"},
        {"HistoryClockSet", "Clock set to: %1"},
        {"HistoryProgramRows", "Program: %1 row(s) (copy %2)"},
        {"HistoryProgramUnreadable", "Program: its copy cannot be read (%1)"},
        {"HistoryProgramNoCopy", "Program: no copy recorded"},
        {"HistoryResultNotRecorded", "Result: not recorded (the send did not finish, or the "
                                     "entry was made by an older version)"},
        {"HistoryResult", "Result:"},
        {"HistoryAllSigns", "all signs"},
        {"HistoryOutcomeSucceeded", "succeeded"},
        {"HistoryOutcomeFailed", "failed"},
        {"HistoryOutcomeStopped", "stopped"},
        {"HistoryAtStep", "at %1"},
        {"HistoryDeleteAll", "Delete the whole history?"},
        {"HistoryDeleteAllWarning",
         "Every entry and every program copy kept with it is deleted. This cannot be undone."},
        {"HistoryImportTitle", "Import an old history"},
        {"HistoryImportFilter", "History of a Windows installation"},
        {"HistoryAllFiles", "All files"},
        {"HistoryImported", "%1 entries imported from %2."},
        {"HistoryAlreadyPresent",
         "%1 entries were already in the history and were not added again."},
    };
    return keys;
}

// Gives the Kind column and the first detail line the same wording for an entry.
QString historyKindText(const i18n::MessageTexts& texts, const program::HistoryListEntry& entry) {
    const auto text = [&](const char* key) {
        return flowText(texts, TfrmHistory::messageKeys(), key);
    };
    const std::optional<program::HistoryEntryType> type = entry.type();
    // A type ID that the core cannot map shows as "Unknown (ID)", with the raw ID filled in.
    if (!type)
        return text("HistoryKindUnknown").arg(q(entry.ID));
    switch (*type) {
    case program::HistoryEntryType::Clock:
        return text("HistoryKindClock");
    case program::HistoryEntryType::Brightness:
        return text("HistoryKindBrightness");
    case program::HistoryEntryType::Schedule:
        return text("HistoryKindOpeningHours");
    case program::HistoryEntryType::NormalProgram:
        return text("HistoryKindNormal");
    case program::HistoryEntryType::SpecialProgram:
        return text("HistoryKindSpecial");
    }
    // Reached only for a value outside the listed cases, which is then treated like an unmapped
    // ID.
    return text("HistoryKindUnknown").arg(q(entry.ID));
}

TfrmHistory::TfrmHistory(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::frmHistory>()) {
    ui_->setupUi(this);
    auto* grid = ui_->dbgrd1;
    grid->setColumnCount(ColumnCount);
    // Users can resize the columns; the Name column keeps the width that the designer form gives
    // it.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setColumnWidth(DateColumn, 150);
    grid->setColumnWidth(KindColumn, 120);
    grid->setColumnWidth(SignsColumn, 170);
    // The grid takes three parts of the splitter's spare space and the detail text one.
    ui_->splitter->setStretchFactor(0, 3);
    ui_->splitter->setStretchFactor(1, 1);
    ui_->splitter->setSizes({640, 300});
    ui_->layoutMain->setStretch(0, 1);
    ui_->lblStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The status label stays hidden until showStatus is given at least one problem.
    ui_->lblStatus->hide();

    connect(ui_->btn1, &QPushButton::clicked, this, &TfrmHistory::btn1Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TfrmHistory::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TfrmHistory::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TfrmHistory::Button3Click);
    connect(ui_->btnBitBtn3, &QPushButton::clicked, this, &TfrmHistory::btnBitBtn3Click);
    connect(ui_->btnImport, &QPushButton::clicked, this, &TfrmHistory::btnImportClick);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(grid, &QTableWidget::itemSelectionChanged, this, &TfrmHistory::showDetails);
    // A double click replays the entry just as the replay button does.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { btn1Click(); });
}

TfrmHistory::~TfrmHistory() = default;

QString TfrmHistory::text(const char* key) const {
    return flowText(context_.messageTexts, messageKeys(), key);
}

// Known words are translated; anything else is shown exactly as stored.
QString TfrmHistory::outcomeText(const std::string& outcome) const {
    // The recorded words; any other is shown as it was recorded.
    if (outcome == "succeeded")
        return text("HistoryOutcomeSucceeded");
    if (outcome == "failed")
        return text("HistoryOutcomeFailed");
    if (outcome == "stopped")
        return text("HistoryOutcomeStopped");
    return q(outcome);
}

void TfrmHistory::showHeadings() {
    ui_->dbgrd1->setHorizontalHeaderLabels(
        {text("HISTORYTIME"), text("HistoryKind"), text("HistorySigns"), text("HISTORYNAME")});
}

// The headings are refreshed at once; the grid and details are rebuilt only while visible, because
// showEvent rebuilds them on the next show anyway.
void TfrmHistory::languageApplied() {
    showHeadings();
    // The kinds in the grid and the detail lines are composed texts too.
    if (isVisible())
        ShowAllList();
}

void TfrmHistory::showEvent(QShowEvent* event) {
    // The signal goes out before the list is rebuilt, then the list is reloaded on every show so
    // that it includes sends made while the window was hidden.
    emit offerWithdrawn();
    ShowAllList();
    QDialog::showEvent(event);
}

// A store opened for each use; on failure the error goes to the status label and null is returned,
// so each caller must handle a missing store.
std::unique_ptr<program::HistoryStore> TfrmHistory::openStore() {
    auto opened = program::HistoryStore::open(context_.programFolder, context_.clock);
    if (!opened.ok()) {
        showStatus({i18n::errorText(context_.messageTexts, opened.error())});
        return nullptr;
    }
    return std::move(opened.value());
}

void TfrmHistory::ShowAllList() {
    auto* grid = ui_->dbgrd1;
    showHeadings();
    // The selected entry is remembered by number, not row, because the rows are rebuilt and sorted
    // again below.
    const std::optional<std::int64_t> selected = entryAt(grid->currentRow());
    // Sorting stays off while filling, since with sorting on the grid can move a row while its
    // cells are still being set.
    grid->setSortingEnabled(false);
    grid->setRowCount(0);
    auto store = openStore();
    // Without a store the grid stays empty and showDetails shows the empty-history text.
    if (!store) {
        showDetails();
        return;
    }
    const auto listed = store->ShowAllList();
    // A failed listing is reported, but the code goes on with an empty list.
    if (!listed.ok())
        showStatus({i18n::errorText(context_.messageTexts, listed.error())});
    const std::vector<program::HistoryListEntry> list = listed.valueOr({});
    grid->setRowCount(static_cast<int>(list.size()));
    int row = 0;
    for (const program::HistoryListEntry& entry : list) {
        // A failed sign lookup leaves the Signs cell empty rather than dropping the row.
        const program::SnStruct signs = store->GetSn(entry.Bianhao).valueOr({});
        const QString cells[ColumnCount] = {q(entry.Datatime),
                                            historyKindText(context_.messageTexts, entry),
                                            q(joined(signs.Sn, ", ")), q(entry.Name)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setData(kIdRole, QVariant::fromValue<qlonglong>(entry.Bianhao));
            item->setData(kTypeRole, q(entry.ID));
            item->setToolTip(cells[column]);
            grid->setItem(row, column, item);
        }
        ++row;
    }
    grid->setSortingEnabled(true);
    // Newest first, sorted by the text of the date cells.
    grid->sortItems(DateColumn, Qt::DescendingOrder);
    for (int column : {DateColumn, KindColumn, SignsColumn})
        grid->resizeColumnToContents(column);
    // The previous entry is selected again if it is still listed; otherwise the first row is, when
    // there is one.
    if (!selected || !selectEntry(*selected)) {
        if (grid->rowCount() > 0)
            grid->selectRow(0);
    }
    // Replay and delete-all have nothing to act on in an empty grid.
    ui_->btn1->setEnabled(grid->rowCount() > 0);
    ui_->btnBitBtn3->setEnabled(grid->rowCount() > 0);
    showDetails();
}

std::optional<std::int64_t> TfrmHistory::entryAt(int row) const {
    // A current row of -1, meaning no selection, gives no entry number.
    const QTableWidgetItem* item = row >= 0 ? ui_->dbgrd1->item(row, DateColumn) : nullptr;
    if (!item)
        return std::nullopt;
    return item->data(kIdRole).toLongLong();
}

// Linear scan by entry number; returns false when the entry is no longer listed.
bool TfrmHistory::selectEntry(std::int64_t id) {
    for (int row = 0; row < ui_->dbgrd1->rowCount(); ++row)
        if (entryAt(row) == id) {
            ui_->dbgrd1->selectRow(row);
            ui_->dbgrd1->setCurrentCell(row, DateColumn);
            return true;
        }
    return false;
}

void TfrmHistory::showDetails() {
    const int row = ui_->dbgrd1->currentRow();
    const auto id = entryAt(row);
    // No selection: the empty-history text when the grid has no rows, otherwise a blank detail
    // pane.
    if (!id) {
        ui_->mmoDetail->setPlainText(ui_->dbgrd1->rowCount() == 0 ? text("HistoryEmpty")
                                                                  : QString());
        return;
    }
    // Only the type ID and number are filled in, which is all that type() and historyKindText need
    // here.
    program::HistoryListEntry entry;
    entry.ID = ui_->dbgrd1->item(row, DateColumn)->data(kTypeRole).toString().toStdString();
    entry.Bianhao = *id;
    QStringList lines;
    lines << text("HistorySent").arg(historyKindText(context_.messageTexts, entry))
          << text("HistoryDate").arg(ui_->dbgrd1->item(row, DateColumn)->text())
          << text("HistoryLabel").arg(ui_->dbgrd1->item(row, NameColumn)->text());
    auto store = openStore();
    // Without a store the details stop after the kind, date and label lines.
    if (!store) {
        ui_->mmoDetail->setPlainText(lines.join('\n'));
        return;
    }
    const program::SnStruct signs = store->GetSn(*id).valueOr({});
    lines << QString() << text("HistoryToSigns");
    if (signs.Sn.empty())
        lines << QStringLiteral("  ") + text("HistoryNoSigns");
    // Master is read in step with Sn; a sign without a matching Master flag is shown as not
    // synchronised.
    for (std::size_t i = 0; i < signs.Sn.size(); ++i)
        lines << QStringLiteral("  %1%2").arg(q(signs.Sn[i]),
                                              i < signs.Master.size() && signs.Master[i]
                                                  ? QLatin1Char(' ') + text("HistorySynchronised")
                                                  : QString());
    lines << QString();
    if (const std::optional<program::HistoryEntryType> type = entry.type())
        addPartLines(*store, *id, *type, lines);
    lines << QString();
    const auto outcomes = store->GetOutcomes(*id);
    // An entry with no recorded outcome, or whose outcomes cannot be read, gets one explanatory
    // line.
    if (!outcomes.ok() || outcomes->empty()) {
        lines << text("HistoryResultNotRecorded");
    } else {
        lines << text("HistoryResult");
        for (const program::HistoryOutcome& o : *outcomes) {
            // The sign "*" stands for an outcome that applies to every sign.
            const QString sign = o.sign == "*" ? text("HistoryAllSigns") : q(o.sign);
            QString line = QStringLiteral("  %1: %2").arg(sign, outcomeText(o.outcome));
            if (!o.step.empty())
                line += QLatin1Char(' ') +
                        text("HistoryAtStep").arg(stepCaption(context_.messageTexts, q(o.step)));
            if (!o.message.empty())
                line += QStringLiteral(" (") +
                        q(services::storedOutcomeText(context_.messageTexts, o.message)) +
                        QLatin1Char(')');
            lines << line;
        }
    }
    ui_->mmoDetail->setPlainText(lines.join('\n'));
}

void TfrmHistory::addPartLines(program::HistoryStore& store, std::int64_t id,
                               program::HistoryEntryType type, QStringList& lines) const {
    // A brightness value is "level,flag": "5,1" or "5,-1" reads as automatic at level 5, "5,0" as
    // level 5; a value not split into exactly two parts adds nothing.
    const auto brightness = [&](const Result<std::string>& value) {
        if (!value.ok())
            return;
        const auto parts = q(*value).split(',');
        if (parts.size() == 2)
            lines << (parts[1].trimmed() == "1" || parts[1].trimmed() == "-1"
                          ? text("HistoryBrightnessAuto").arg(parts[0])
                          : text("HistoryBrightness").arg(parts[0]));
    };
    // The entry type decides which tables may hold each part; both the normal and the special
    // table are tried where either may.
    const program::HistoryEntryParts parts = program::historyEntryParts(type);
    if (program::mayBeInNormalTable(parts.brightness))
        brightness(store.GetBright(id));
    if (program::mayBeInSpecialTable(parts.brightness))
        brightness(store.GetBright2(id));
    if (program::mayBeInNormalTable(parts.schedule))
        if (auto week = store.GetNormalTimePeriod(id); week.ok())
            lines << text("HistoryOpeningHours");
    if (program::mayBeInSpecialTable(parts.schedule))
        if (auto special = store.GetSpecialTimePeriod(id); special.ok())
            lines << text("HistorySpecialPeriods")
                  << specialPeriodLines(context_.messageTexts, *special);
    if (parts.clock)
        if (auto time = store.GettimeField(id); time.ok())
            lines << text("HistoryClockSet").arg(q(program::formatHistoryTime(*time)));
    if (!parts.program)
        return;
    // The program part is read through the replay lookup, whose read flags tell whether a program
    // copy exists.
    const program::HistoryReplay replay = store.GetdateFromAccess(id, type);
    if (!replay.read.program) {
        lines << text("HistoryProgramNoCopy");
        return;
    }
    const auto table = program::readProjectTable(replay.programTable);
    // For example, a copy with 40 rows gives "Program: 40 row(s) (copy name)", using only the
    // copy's file name.
    lines << (table.ok() ? text("HistoryProgramRows")
                               .arg(QString::number(table->size()),
                                    q(replay.programTable.filename().string()))
                         : text("HistoryProgramUnreadable")
                               .arg(errorSentence(context_.messageTexts, table.error())));
}

// Collects the replay's problems for the caller and announces the replayed program and the
// replayed send to the rest of the program.
void TfrmHistory::announce(const services::EditorReplay& replayed,
                           std::vector<std::string>& problems) {
    for (const std::string& problem : replayed.problems(context_.messageTexts))
        problems.push_back(problem);
    if (replayed.program)
        emit programReplayed(*replayed.program);
    if (replayed.replayed.send)
        emit entryReplayed(*replayed.replayed.send);
}

void TfrmHistory::btn1Click() {
    const auto id = entryAt(ui_->dbgrd1->currentRow());
    if (!id)
        return;
    std::vector<std::string> problems;
    const services::EditorReplay replayed = services::replayIntoEditor(context_, *id);
    announce(replayed, problems);
    showStatus(problems);
    // The window closes before the send is requested, so the send starts with the history hidden.
    close();
    if (replayed.replayed.send)
        emit sendRequested(*replayed.replayed.send);
}

QString TfrmHistory::restoreCurrent(program::HistoryRestore which) {
    // What was restored is reported in the program's log (the answer to a shell message), in
    // the log's own words whatever the language.
    const QString none = which == program::HistoryRestore::NormalProgram
                             ? QStringLiteral("no normal program in "
                                              "the history")
                         : which == program::HistoryRestore::SpecialProgram
                             ? QStringLiteral("no special program in the history")
                             : QStringLiteral("no program in the history");
    const services::CurrentProgramsRestore restore =
        services::restoreCurrentPrograms(context_, which);
    // On error the status shows the translated text, while the log gets the error's own message.
    if (restore.error) {
        showStatus({i18n::errorText(context_.messageTexts, *restore.error)});
        return q(restore.error->message);
    }
    // For one program an empty result means no entry to restore; restoring both programs goes on,
    // so that emptied programs are still announced.
    if (restore.replays.empty() && which != program::HistoryRestore::BothPrograms)
        return none;
    // Programs that the restore left empty are announced like replayed ones, so their editors
    // follow.
    for (const int program : restore.emptied)
        emit programReplayed(program);
    std::vector<std::string> problems;
    QStringList restored;
    for (const services::EditorReplay& replayed : restore.replays) {
        announce(replayed, problems);
        // For example, "restored the normal program of entry 12 (40 row(s))".
        restored << QStringLiteral("restored the %1 of entry %2 (%3 row(s))")
                        .arg(replayed.replayed.details.summary.entry.type() ==
                                     program::HistoryEntryType::SpecialProgram
                                 ? QStringLiteral("special program")
                                 : QStringLiteral("normal program"),
                             QString::number(replayed.replayed.details.summary.entry.Bianhao),
                             QString::number(replayed.rows));
    }
    showStatus(problems);
    close();
    QString what = restored.isEmpty() ? none : restored.join(QStringLiteral(", "));
    // Problems are appended in parentheses, separated by semicolons.
    if (!problems.empty())
        what += QStringLiteral(" (") + q(joined(problems, "; ")) + QLatin1Char(')');
    return what;
}

void TfrmHistory::Button1Click() {
    restoreCurrent(program::HistoryRestore::BothPrograms);
}
void TfrmHistory::Button2Click() {
    restoreCurrent(program::HistoryRestore::NormalProgram);
}
void TfrmHistory::Button3Click() {
    restoreCurrent(program::HistoryRestore::SpecialProgram);
}

// Returns no answer for a message that is not for this window; otherwise it shows the window if
// hidden and returns the log sentence, such as "history window, Button2: no normal program in the
// history".
std::optional<QString> TfrmHistory::handleShellMessage(const QString& text) {
    const app::ShellAction action = app::shellActionOf(text.toStdString());
    if (action == app::ShellAction::Ignore)
        return std::nullopt;
    if (isHidden())
        show();
    QString what = QStringLiteral("history window");
    switch (action) {
    case app::ShellAction::HistoryBringToFront:
        raise();
        activateWindow();
        break;
    case app::ShellAction::HistoryRunButton1:
        what +=
            QStringLiteral(", Button1: ") + restoreCurrent(program::HistoryRestore::BothPrograms);
        break;
    case app::ShellAction::HistoryRunButton2:
        what +=
            QStringLiteral(", Button2: ") + restoreCurrent(program::HistoryRestore::NormalProgram);
        break;
    case app::ShellAction::HistoryRunButton3:
        what +=
            QStringLiteral(", Button3: ") + restoreCurrent(program::HistoryRestore::SpecialProgram);
        break;
    case app::ShellAction::HistoryShowOnly:
    case app::ShellAction::Ignore:
        break;
    }
    return what;
}

void TfrmHistory::btnBitBtn3Click() {
    // The question is opened without blocking, with No as the default, and is deleted when it
    // closes; only an explicit Yes deletes the history.
    auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                text("HistoryDeleteAll") + QStringLiteral("\n\n") +
                                    text("HistoryDeleteAllWarning"),
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("DeleteAllQuestion"));
    box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (box->clickedButton() == box->button(QMessageBox::Yes))
            deleteAllConfirmed();
    });
    box->open();
}

void TfrmHistory::deleteAllConfirmed() {
    const Result<void> status = services::deleteAllEntries(context_);
    // Success clears any earlier status; failure shows the translated error.
    showStatus(status.ok() ? std::vector<std::string>{}
                           : std::vector<std::string>{
                                 i18n::errorText(context_.messageTexts, status.error())});
    ShowAllList();
}

void TfrmHistory::btnImportClick() {
    // The dialog starts in the program folder, and its first filter offers history.mdb and other
    // .mdb files; a cancelled dialog returns an empty name.
    const QString file = QFileDialog::getOpenFileName(
        this, text("HistoryImportTitle"), QString::fromStdString(context_.programFolder.string()),
        text("HistoryImportFilter") + QStringLiteral(" (history.mdb *.mdb);;") +
            text("HistoryAllFiles") + QStringLiteral(" (*)"));
    if (!file.isEmpty())
        importFile(file);
}

void TfrmHistory::importFile(const QString& mdbFile) {
    // The import runs on this thread, so the wait cursor covers the whole call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<program::MdbImport> result =
        program::importMdbHistory(context_.programFolder, context_.clock, mdbFile.toStdString());
    QApplication::restoreOverrideCursor();
    QString text;
    if (!result.ok()) {
        text = errorSentence(context_.messageTexts, result.error());
    } else {
        // For example, 5 added and 2 already present gives "5 entries imported from file. 2
        // entries were already in the history and were not added again.", followed by one line per
        // notice.
        text = this->text("HistoryImported").arg(QString::number(result->added.size()), mdbFile);
        if (result->alreadyPresent > 0)
            text +=
                QLatin1Char(' ') +
                this->text("HistoryAlreadyPresent").arg(QString::number(result->alreadyPresent));
        for (const Error& notice : result->notices)
            text += QLatin1Char('\n') + errorSentence(context_.messageTexts, notice);
    }
    // The label is set after the rebuild so that a status set while listing does not replace the
    // import report.
    ShowAllList();
    ui_->lblStatus->setText(text);
    ui_->lblStatus->setVisible(true);
    auto* box = new QMessageBox(result.ok() ? QMessageBox::Information : QMessageBox::Warning,
                                windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ImportResult"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    // The signal carries the number of added entries and is not sent when nothing was added.
    if (result.ok() && !result->added.empty())
        emit historyImported(static_cast<int>(result->added.size()));
}

// Joins the problems one per line; an empty list hides the label.
void TfrmHistory::showStatus(const std::vector<std::string>& problems) {
    ui_->lblStatus->setText(q(joined(problems, "\n")));
    ui_->lblStatus->setVisible(!problems.empty());
}

} // namespace halvane::gui
