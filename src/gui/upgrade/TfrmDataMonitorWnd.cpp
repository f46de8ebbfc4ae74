/*
 * Keeps a fixed-width, time-stamped text log for the upgrade window. appendBytes turns a batch of
 * bytes into upper-case hex pairs with a direction prefix and passes the line to appendLine.
 * appendLine stamps the line with the time and scrolls to the bottom.
 */
#include "gui/upgrade/TfrmDataMonitorWnd.h"

#include "ui_TfrmDataMonitorWnd.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTime>

namespace halvane::gui {

TfrmDataMonitorWnd::TfrmDataMonitorWnd(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmDataMonitorWnd>()) {
    ui_->setupUi(this);
    ui_->Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Each load starts on an empty area; this bound keeps a long load's memory small.
    ui_->Memo1->setMaximumBlockCount(5000);
}

TfrmDataMonitorWnd::~TfrmDataMonitorWnd() = default;

void TfrmDataMonitorWnd::appendBytes(bool sent, const QByteArray& bytes) {
    // Bytes 0x1a 0x02 give the line "Send===>> 1A 02".
    appendLine((sent ? QStringLiteral("Send===>> ") : QStringLiteral("Recv<<=== ")) +
               QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

void TfrmDataMonitorWnd::appendLine(const QString& line) {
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
    // An empty text area still counts one block, so emptiness is checked first to report 0.
    return ui_->Memo1->toPlainText().isEmpty() ? 0 : ui_->Memo1->blockCount();
}

} // namespace halvane::gui
