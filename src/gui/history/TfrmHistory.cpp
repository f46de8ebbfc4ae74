#include "gui/history/TfrmHistory.h"

#include "ui_TfrmHistory.h"

#include "core/program/MdbHistoryImport.h"
#include "core/program/ProjectFiles.h"
#include "core/program/ProjectTable.h"
#include "core/schedule/HistoryRestore.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidgetItem>

namespace halvane::gui {
namespace {

constexpr int kIdRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;

QString q(const std::string &text) {
    return QString::fromStdString(text);
}

std::string joined(const std::vector<std::string> &items, const char *separator) {
    std::string out;
    for (const auto &item : items)
        out += (out.empty() ? "" : separator) + item;
    return out;
}

std::string messageOr(const AppContext &context, const char *key, const char *fallback) {
    const std::string text = context.messageTexts.text(key);
    return text.empty() ? fallback : text;
}

// The three periods of a special-period text (six dates dd-MM-yyyy, then the hour and minute
// of each of the six points) as "from ... to ..." lines.
QStringList specialPeriodLines(const std::string &text) {
    QStringList lines;
    if (text.size() < 60 + 24)
        return {QStringLiteral("  ") + q(text)};
    const auto point = [&](int p) {
        return QStringLiteral("%1 %2:%3")
            .arg(q(text.substr(static_cast<std::size_t>(p) * 10, 10)),
                 q(text.substr(60 + static_cast<std::size_t>(p) * 4, 2)),
                 q(text.substr(62 + static_cast<std::size_t>(p) * 4, 2)));
    };
    for (int row = 0; row < 3; ++row)
        lines << QObject::tr("  %1 to %2").arg(point(2 * row), point(2 * row + 1));
    return lines;
}

} // namespace

QString historyKindText(const std::string &type) {
    if (type == "0")
        return QObject::tr("Clock");
    if (type == "1")
        return QObject::tr("Brightness");
    if (type == "2")
        return QObject::tr("Opening hours");
    if (type == "4")
        return QObject::tr("Normal program");
    if (type == "5")
        return QObject::tr("Special program");
    return QObject::tr("Unknown (%1)").arg(q(type));
}

TfrmHistory::TfrmHistory(AppContext &context, QWidget *parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::frmHistory>()) {
    ui_->setupUi(this);
    auto *grid = ui_->dbgrd1;
    grid->setColumnCount(ColumnCount);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setColumnWidth(DateColumn, 150);
    grid->setColumnWidth(KindColumn, 120);
    grid->setColumnWidth(SignsColumn, 170);
    ui_->splitter->setStretchFactor(0, 3);
    ui_->splitter->setStretchFactor(1, 1);
    ui_->splitter->setSizes({640, 300});
    ui_->layoutMain->setStretch(0, 1);
    ui_->lblStatus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    ui_->lblStatus->hide();

    connect(ui_->btn1, &QPushButton::clicked, this, &TfrmHistory::btn1Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TfrmHistory::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TfrmHistory::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TfrmHistory::Button3Click);
    connect(ui_->btnBitBtn3, &QPushButton::clicked, this, &TfrmHistory::btnBitBtn3Click);
    connect(ui_->btnImport, &QPushButton::clicked, this, &TfrmHistory::btnImportClick);
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(grid, &QTableWidget::itemSelectionChanged, this, &TfrmHistory::showDetails);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { btn1Click(); });
}

TfrmHistory::~TfrmHistory() = default;

void TfrmHistory::showEvent(QShowEvent *event) {
    context_.SysopenHistory.openFlog = false;
    ShowAllList();
    QDialog::showEvent(event);
}

std::unique_ptr<HistoryStore> TfrmHistory::openStore() {
    auto opened = HistoryStore::open(context_.programFolder, context_.clock);
    if (!opened.ok()) {
        showStatus({opened.error});
        return nullptr;
    }
    return std::move(opened.value);
}

void TfrmHistory::ShowAllList() {
    auto *grid = ui_->dbgrd1;
    grid->setHorizontalHeaderLabels({q(messageOr(context_, "HISTORYTIME", "Date")), tr("Kind"),
                                     tr("Signs"), q(messageOr(context_, "HISTORYNAME", "Name"))});
    const std::optional<std::int64_t> selected = entryAt(grid->currentRow());
    grid->setSortingEnabled(false);
    grid->setRowCount(0);
    auto store = openStore();
    if (!store) {
        showDetails();
        return;
    }
    const auto list = store->ShowAllList();
    if (!list.ok())
        showStatus({list.error});
    grid->setRowCount(static_cast<int>(list.value.size()));
    int row = 0;
    for (const HistoryListEntry &entry : list.value) {
        const auto signs = store->GetSn(entry.Bianhao);
        const QString cells[ColumnCount] = {q(entry.Datatime), historyKindText(entry.ID),
                                            q(joined(signs.value.Sn, ", ")), q(entry.Name)};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setData(kIdRole, QVariant::fromValue<qlonglong>(entry.Bianhao));
            item->setData(kTypeRole, q(entry.ID));
            item->setToolTip(cells[column]);
            grid->setItem(row, column, item);
        }
        ++row;
    }
    grid->setSortingEnabled(true);
    grid->sortItems(DateColumn, Qt::DescendingOrder);
    for (int column : {DateColumn, KindColumn, SignsColumn})
        grid->resizeColumnToContents(column);
    if (!selected || !selectEntry(*selected)) {
        if (grid->rowCount() > 0)
            grid->selectRow(0);
    }
    ui_->btn1->setEnabled(grid->rowCount() > 0);
    ui_->btnBitBtn3->setEnabled(grid->rowCount() > 0);
    showDetails();
}

std::optional<std::int64_t> TfrmHistory::entryAt(int row) const {
    const QTableWidgetItem *item = row >= 0 ? ui_->dbgrd1->item(row, DateColumn) : nullptr;
    if (!item)
        return std::nullopt;
    return item->data(kIdRole).toLongLong();
}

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
    if (!id) {
        ui_->mmoDetail->setPlainText(ui_->dbgrd1->rowCount() == 0
                                         ? tr("The history is empty: every send to the signs "
                                              "adds an entry here.")
                                         : QString());
        return;
    }
    const std::string type =
        ui_->dbgrd1->item(row, DateColumn)->data(kTypeRole).toString().toStdString();
    QStringList lines;
    lines << tr("Sent: %1").arg(historyKindText(type))
          << tr("Date: %1").arg(ui_->dbgrd1->item(row, DateColumn)->text())
          << tr("Label: %1").arg(ui_->dbgrd1->item(row, NameColumn)->text());
    auto store = openStore();
    if (!store) {
        ui_->mmoDetail->setPlainText(lines.join('\n'));
        return;
    }
    const auto signs = store->GetSn(*id);
    lines << QString() << tr("To the signs:");
    if (signs.value.Sn.empty())
        lines << tr("  (none recorded)");
    for (std::size_t i = 0; i < signs.value.Sn.size(); ++i)
        lines << QStringLiteral("  %1%2").arg(q(signs.value.Sn[i]),
                                              i < signs.value.Master.size() && signs.value.Master[i]
                                                  ? tr(" (synchronised)")
                                                  : QString());
    lines << QString();
    const auto brightness = [&](const HistoryResult<std::string> &value) {
        if (!value.ok())
            return;
        const auto parts = q(value.value).split(',');
        if (parts.size() == 2)
            lines << (parts[1].trimmed() == "1" || parts[1].trimmed() == "-1"
                          ? tr("Brightness: automatic (level %1)").arg(parts[0])
                          : tr("Brightness: level %1").arg(parts[0]));
    };
    if (type == "1" || type == "4")
        brightness(store->GetBright(*id));
    if (type == "1" || type == "5")
        brightness(store->GetBright2(*id));
    if (type == "2" || type == "4")
        if (auto week = store->GetNormalTimePeriod(*id); week.ok())
            lines << tr("Opening hours: the week schedule sent (a replay restores it)");
    if (type == "2" || type == "5")
        if (auto special = store->GetSpecialTimePeriod(*id); special.ok())
            lines << tr("Special periods:") << specialPeriodLines(special.value);
    if (type == "0" || type == "4" || type == "5")
        if (auto time = store->GettimeField(*id); time.ok())
            lines << tr("Clock set to: %1").arg(q(formatHistoryTime(time.value)));
    if (type == "4" || type == "5") {
        const HistoryReplay replay = store->GetdateFromAccess(*id, type);
        if (replay.read.program) {
            const auto table = readProjectTable(replay.programTable);
            lines << (table.ok() ? tr("Program: %n row(s) (copy %1)", nullptr,
                                      static_cast<int>(table.rows.size()))
                                       .arg(q(replay.programTable.filename().string()))
                                 : tr("Program: its copy cannot be read (%1)").arg(q(table.error)));
        } else {
            lines << tr("Program: no copy recorded");
        }
    }
    lines << QString();
    const auto outcomes = store->GetOutcomes(*id);
    if (!outcomes.ok() || outcomes.value.empty()) {
        lines << tr("Result: not recorded (the send did not finish, or the entry was made by "
                    "an older version)");
    } else {
        lines << tr("Result:");
        for (const HistoryOutcome &o : outcomes.value) {
            const QString sign = o.sign == "*" ? tr("all signs") : q(o.sign);
            QString line = QStringLiteral("  %1: %2").arg(sign, q(o.outcome));
            if (!o.step.empty())
                line += tr(" at %1").arg(q(o.step));
            if (!o.message.empty())
                line += QStringLiteral(" (") + q(o.message) + QLatin1Char(')');
            lines << line;
        }
    }
    ui_->mmoDetail->setPlainText(lines.join('\n'));
}

void TfrmHistory::replay(HistoryStore &store, std::int64_t id, const std::string &type,
                         std::vector<std::string> &problems) {
    const HistoryReplay replayed = store.GetdateFromAccess(id, type);
    const HistorySettingsRestore restored = restoreHistorySettings(context_, replayed);
    if (!replayed.ok())
        problems.push_back(replayed.error);
    if (restored.error)
        problems.push_back(restored.error->message);
    if (type != "4" && type != "5")
        return;
    const int program = type == "5" ? kSpecialProgram : kNormalProgram;
    context_.ActiveProgram = program;
    DisplayProgram &target = context_.displayProgram(program);
    if (target.workingCount() > 0)
        target.clearItems();
    if (replayed.read.program) {
        try {
            OpenNewDATA(context_, replayed.programTable);
        } catch (const std::exception &e) {
            problems.push_back(e.what());
        }
    }
    emit programReplayed(program);
}

void TfrmHistory::btn1Click() {
    const int row = ui_->dbgrd1->currentRow();
    const auto id = entryAt(row);
    if (!id)
        return;
    const std::string type =
        ui_->dbgrd1->item(row, DateColumn)->data(kTypeRole).toString().toStdString();
    auto store = openStore();
    if (!store)
        return;
    std::vector<std::string> problems;
    replay(*store, *id, type, problems);
    // The device selection of the coming send offers the entry's signs.
    context_.SysopenHistory.openFlog = true;
    showStatus(problems);
    close();
    emit sendRequested(q(type));
}

void TfrmHistory::restoreCurrent(HistoryRestore which) {
    auto store = openStore();
    if (!store)
        return;
    const auto current = store->findCurrentPrograms();
    if (!current.ok()) {
        showStatus({current.error});
        return;
    }
    std::vector<std::pair<std::int64_t, std::string>> entries;
    if (which != HistoryRestore::SpecialProgram && current.value.normal)
        entries.emplace_back(current.value.normal->Bianhao, "4");
    if (which != HistoryRestore::NormalProgram && current.value.special)
        entries.emplace_back(current.value.special->Bianhao, "5");
    if (entries.empty() && which != HistoryRestore::BothPrograms)
        return;
    // Restoring one program leaves the other one empty.
    if (which == HistoryRestore::NormalProgram && context_.specialProgram.workingCount() > 0) {
        context_.specialProgram.clearItems();
        emit programReplayed(kSpecialProgram);
    }
    if (which == HistoryRestore::SpecialProgram && context_.normalProgram.workingCount() > 0) {
        context_.normalProgram.clearItems();
        emit programReplayed(kNormalProgram);
    }
    std::vector<std::string> problems;
    for (const auto &[id, type] : entries)
        replay(*store, id, type, problems);
    showStatus(problems);
    close();
}

void TfrmHistory::Button1Click() {
    restoreCurrent(HistoryRestore::BothPrograms);
}
void TfrmHistory::Button2Click() {
    restoreCurrent(HistoryRestore::NormalProgram);
}
void TfrmHistory::Button3Click() {
    restoreCurrent(HistoryRestore::SpecialProgram);
}

bool TfrmHistory::handleShellMessage(const QString &text) {
    const auto showInFront = [this] {
        if (isHidden())
            show();
        raise();
        activateWindow();
    };
    if (text == QLatin1String("ProgramShow")) {
        showInFront();
        Button1Click();
        return true;
    }
    if (text.contains(QLatin1String("CurrenShow"))) {
        QString rest = text;
        rest.remove(QLatin1String("CurrenShow"));
        bool ok = false;
        const int n = rest.toInt(&ok);
        if (!ok || n == -1)
            return false;
        showInFront();
        if (n == 0)
            Button2Click();
        else if (n == 1)
            Button3Click();
        return true;
    }
    if (text.contains(QLatin1String("HistoryShow"))) {
        showInFront();
        return true;
    }
    return false;
}

void TfrmHistory::btnBitBtn3Click() {
    auto *box = new QMessageBox(QMessageBox::Question, windowTitle(),
                                tr("Delete the whole history?\n\nEvery entry and every program "
                                   "copy kept with it is deleted. This cannot be undone."),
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
    auto store = openStore();
    if (!store)
        return;
    const HistoryStatus status = store->deleteAllHistory();
    showStatus(status.ok() ? std::vector<std::string>{} : std::vector<std::string>{status.error});
    ShowAllList();
}

void TfrmHistory::btnImportClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Import an old history"), QString::fromStdString(context_.programFolder.string()),
        tr("History of a Windows installation (history.mdb *.mdb);;All files (*)"));
    if (!file.isEmpty())
        importFile(file);
}

void TfrmHistory::importFile(const QString &mdbFile) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MdbImportResult result =
        importMdbHistory(context_.programFolder, context_.clock, mdbFile.toStdString());
    QApplication::restoreOverrideCursor();
    QString text;
    if (!result.ok()) {
        text = q(result.error);
    } else {
        text = tr("%n entries imported from %1.", nullptr, static_cast<int>(result.added.size()))
                   .arg(mdbFile);
        if (result.alreadyPresent > 0)
            text += QLatin1Char(' ') +
                    tr("%n entries were already in the history and were not added again.", nullptr,
                       result.alreadyPresent);
    }
    for (const auto &notice : result.notices)
        text += QLatin1Char('\n') + q(notice);
    ShowAllList();
    ui_->lblStatus->setText(text);
    ui_->lblStatus->setVisible(true);
    auto *box = new QMessageBox(result.ok() ? QMessageBox::Information : QMessageBox::Warning,
                                windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ImportResult"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    if (result.ok() && !result.added.empty())
        emit historyImported(static_cast<int>(result.added.size()));
}

void TfrmHistory::showStatus(const std::vector<std::string> &problems) {
    ui_->lblStatus->setText(q(joined(problems, "\n")));
    ui_->lblStatus->setVisible(!problems.empty());
}

} // namespace halvane::gui
