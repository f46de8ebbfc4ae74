#include "gui/upgrade/TfrmDataMonitorWnd.h"

#include "ui_TfrmDataMonitorWnd.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTime>

namespace halvane::gui {

TfrmDataMonitorWnd::TfrmDataMonitorWnd(QWidget *parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmDataMonitorWnd>()) {
    ui_->setupUi(this);
    ui_->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The upgrade clears the area itself; this bound only keeps a long run's memory small.
    ui_->Memo1->setMaximumBlockCount(5000);
}

TfrmDataMonitorWnd::~TfrmDataMonitorWnd() = default;

void TfrmDataMonitorWnd::appendLine(const QString &line) {
    ui_->Memo1->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                                QStringLiteral("  ") + line);
    ui_->Memo1->verticalScrollBar()->setValue(ui_->Memo1->verticalScrollBar()->maximum());
}

void TfrmDataMonitorWnd::clearLines() {
    ui_->Memo1->clear();
}

QString TfrmDataMonitorWnd::text() const {
    return ui_->Memo1->toPlainText();
}

int TfrmDataMonitorWnd::lineCount() const {
    return ui_->Memo1->toPlainText().isEmpty() ? 0 : ui_->Memo1->blockCount();
}

} // namespace halvane::gui
