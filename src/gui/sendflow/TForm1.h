#pragma once
// The detection window: names the sign whose port is being looked for (DeviceSN) and shows a
// busy indicator while the link worker probes the ports. It never waits itself: whoever runs
// the detection shows it when the detection starts and hides it when the detection ends.

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class Form1;
}

namespace halvane::gui {

class TForm1 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString DeviceSN READ DeviceSN WRITE SetDeviceSN)

  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QString DeviceSN() const { return deviceSN_; }
    void SetDeviceSN(const QString& serial);

    // The line naming the sign ("Cross %1"), in the interface language.
    QString signFormat = QStringLiteral("Cross %1");

    // Shown while detection runs for the sign; finished() hides it again.
    void searching(const QString& serial);
    void finished();

  private:
    std::unique_ptr<Ui::Form1> ui_;
    QString deviceSN_;
};

} // namespace halvane::gui
