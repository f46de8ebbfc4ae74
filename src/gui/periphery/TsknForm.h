#pragma once
// The skin window: a picture, "Choisir Apparence", a list of appearances and "OK", which
// closes it. The main window sets the list's text from the settings file at start-up; a choice
// changes nothing and is not stored.

#include <QDialog>

#include <memory>

namespace Ui {
class TsknForm;
}

namespace halvane::gui {

class TsknForm : public QDialog {
    Q_OBJECT
  public:
    explicit TsknForm(QWidget* parent = nullptr);
    ~TsknForm() override;

    // The text of the list (key `skin` of section `skin`); a name not listed is added.
    void setSkinName(const QString& name);
    QString skinName() const;

  private:
    std::unique_ptr<Ui::TsknForm> ui;
};

// A small picture of the lit cross, for the windows that show one.
QPixmap crossPicture(int side);

} // namespace halvane::gui
