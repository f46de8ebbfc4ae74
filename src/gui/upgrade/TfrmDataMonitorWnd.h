#pragma once
// The data monitor shown below the upgrade window while a package loads: one line per block
// sent, with the time it was sent and its direction ("Send===>>"), scrolled to the end.

#include <QDialog>

#include <memory>

namespace Ui {
class frmDataMonitorWnd;
}

namespace halvane::gui {

class TfrmDataMonitorWnd : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmDataMonitorWnd(QWidget *parent = nullptr);
    ~TfrmDataMonitorWnd() override;

    // Adds a line of the link's monitor ("Send===>> 4A 0F ..."), stamped with the local time.
    void appendLine(const QString &line);
    void clearLines();
    QString text() const;
    int lineCount() const;

  private:
    std::unique_ptr<Ui::frmDataMonitorWnd> ui_;
};

} // namespace halvane::gui
