/*
 * Shows one checkable row per known device profile and keeps the rows in step with a
 * DeviceSelection rebuilt from the profiles each time the dialog is shown. A user's check goes
 * through the selection's toggle, and the whole list is then redrawn from the selection, so
 * whatever the toggle changed in other entries appears at once. confirm writes the family of the
 * first checked entry into the application's signTypeId.
 */
#include "gui/TFormStyle.h"

#include "ui_TFormStyle.h"

#include "core/app/ModelRules.h"

namespace halvane::gui {

TFormStyle::TFormStyle(GuiContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::FormStyle>()) {
    ui_->setupUi(this);
    connect(ui_->CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // updating_ keeps the itemChanged signals fired by refreshChecks' own setCheckState calls
        // from feeding back into the selection.
        if (updating_ || !selection_)
            return;
        const auto index = static_cast<std::size_t>(ui_->CheckListBox1->row(item));
        const bool wanted = item->checkState() == Qt::Checked;
        // Toggles only when the item and the selection disagree, so a signal that changes nothing
        // leaves the selection as it is.
        if (selection_->entries()[index].checked != wanted)
            selection_->toggle(index);
        refreshChecks();
    });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        confirm();
        accept();
    });
}

TFormStyle::~TFormStyle() = default;

QListWidget* TFormStyle::list() const {
    return ui_->CheckListBox1;
}

void TFormStyle::showEvent(QShowEvent* event) {
    reload();
    QDialog::showEvent(event);
}

void TFormStyle::reload() {
    selection_ =
        app::DeviceSelection::fromProfiles(app::DeviceProfiles(context_.app().programFolder));
    refreshChecks();
}

void TFormStyle::refreshChecks() {
    updating_ = true;
    ui_->CheckListBox1->clear();
    for (const app::DeviceSelection::Entry& entry : selection_->entries()) {
        // Only the first 10 characters of each serial are shown.
        auto* item = new QListWidgetItem(toQString(entry.serial.substr(0, 10)), ui_->CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
    }
    updating_ = false;
}

std::optional<int> TFormStyle::confirm() {
    if (!selection_)
        return std::nullopt;
    // The first checked entry in list order decides the family.
    for (const app::DeviceSelection::Entry& entry : selection_->entries())
        if (entry.checked) {
            const int family = signTypeIdOf(entry.family);
            context_.app().deviceSelection.signTypeId = family;
            return family;
        }
    return std::nullopt;
}

} // namespace halvane::gui
