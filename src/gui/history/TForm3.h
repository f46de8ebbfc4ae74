#pragma once
// The sign list "SELECT THE CROSSES:" with its "Synchronization" group, created at start-up
// beside the history window. It has no behaviour of its own and is never shown; it exists so
// that its texts are translated and kept in the translation template like every window's.

#include <QDialog>

#include <memory>

namespace Ui {
class Form3;
}

namespace halvane::gui {

class TForm3 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm3(QWidget* parent = nullptr);
    ~TForm3() override;

  private:
    std::unique_ptr<Ui::Form3> ui_;
};

} // namespace halvane::gui
