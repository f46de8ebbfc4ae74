#pragma once
// "Set animation": the 29 editable animation names of section `name` of the settings (keys
// n1 .. n29, defaults "Animation 1" .. "Animation 29"). OK gives the settings file back its
// write permission, stores the names and hands them to the type chooser's animation list.

#include "gui/GuiContext.h"
#include "gui/sendflow/FlowTexts.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class nameForm;
}

class QLineEdit;

namespace halvane::gui {

class TnameForm final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kNames = 29;

    explicit TnameForm(GuiContext& context, QWidget* parent = nullptr);
    ~TnameForm() override;

    // The message keys (section [NewMessage]) of the texts this window composes.
    static const std::vector<FlowTextKey>& messageKeys();

    QLineEdit* field(int k) const; // 1-based
    // Reads the names into the fields (done each time the window is shown).
    void loadNames();
    // OK: false (and the window stays open with a message) when the file cannot be written.
    bool storeNames();

  signals:
    void namesStored(const QStringList& names);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    GuiContext& context_;
    std::unique_ptr<Ui::nameForm> ui_;
};

} // namespace halvane::gui
