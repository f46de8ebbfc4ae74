#pragma once
// A status window whose label says that the program is communicating. It is created and
// translated with the other windows but never shown: the progress window does that work.

#include <QDialog>

#include <memory>

namespace Ui {
class Tsendform;
}

namespace halvane::gui {

class Tsendform : public QDialog {
    Q_OBJECT
  public:
    explicit Tsendform(QWidget* parent = nullptr);
    ~Tsendform() override;

  private:
    std::unique_ptr<Ui::Tsendform> ui;
};

} // namespace halvane::gui
