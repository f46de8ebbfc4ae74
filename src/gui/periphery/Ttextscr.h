#pragma once
// The window "Supertexte": it only holds the 48 × 16 picture that text rendering draws into.
// It is created at start-up and never needs to be shown.

#include <QDialog>
#include <QImage>

#include <memory>

namespace Ui {
class Ttextscr;
}

namespace halvane::gui {

class Ttextscr : public QDialog {
    Q_OBJECT
  public:
    explicit Ttextscr(QWidget* parent = nullptr);
    ~Ttextscr() override;

    QImage& picture() { return picture_; }
    // Shows the picture as it is now.
    void refresh();

  private:
    std::unique_ptr<Ui::Ttextscr> ui;
    QImage picture_;
};

} // namespace halvane::gui
