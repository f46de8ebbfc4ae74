#pragma once
// The device profile delete window: lists the known signs (Regedit/*.ini), deletes the
// selected ones with "Del", and keeps the settings key `style` (1 when a listed sign is an
// FP model) up to date at each listing. A double click on its picture asks for the delete-all
// command to be sent.

#include "gui/GuiContext.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmdel;
}

class QListWidget;

namespace halvane::gui {

class Tfrmdel final : public QDialog {
    Q_OBJECT

  public:
    explicit Tfrmdel(GuiContext& context, QWidget* parent = nullptr);
    ~Tfrmdel() override;

    QListWidget* list() const;
    void reload();
    // "Del": deletes the selected profiles and lists again. Returns the errors, if any.
    QStringList deleteSelected();

  signals:
    void deleteAllRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    GuiContext& context_;
    std::unique_ptr<Ui::frmdel> ui_;
};

} // namespace halvane::gui
