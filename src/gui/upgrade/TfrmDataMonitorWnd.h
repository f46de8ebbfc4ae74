#pragma once
// The data monitor shown below the upgrade window while a package loads: the bytes on the
// line as they go, one line per frame written ("Send===>>") or batch read from the sign
// ("Recv<<==="), in hexadecimal with the local time, scrolled to the end.

#include <QDialog>

#include <memory>

namespace Ui {
class frmDataMonitorWnd;
}

namespace halvane::gui {

class TfrmDataMonitorWnd : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmDataMonitorWnd(QWidget* parent = nullptr);
    ~TfrmDataMonitorWnd() override;

    // Adds the bytes of a frame written (sent) or read, stamped with the local time.
    void appendBytes(bool sent, const QByteArray& bytes);
    // Adds a line of text (what could not be installed ...), stamped with the local time.
    void appendLine(const QString& line);
    void clearLines();
    QString text() const;
    int lineCount() const;

  private:
    std::unique_ptr<Ui::frmDataMonitorWnd> ui_;
};

} // namespace halvane::gui
