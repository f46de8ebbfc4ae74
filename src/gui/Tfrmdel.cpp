/*
 * Lists the device profiles found in the program folder, deletes the selected ones, and records in
 * the settings whether any FP profile remains. Every listing, on show and after each delete,
 * rereads the profiles and rewrites system/style. Closing resets style to 0 when no profile is
 * left. A double click on the picture emits deleteAllRequested.
 */
#include "gui/Tfrmdel.h"

#include "ui_Tfrmdel.h"

#include "core/app/DeviceProfiles.h"
#include "gui/sendflow/FlowTexts.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QStyle>

namespace halvane::gui {

Tfrmdel::Tfrmdel(GuiContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::frmdel>()) {
    ui_->setupUi(this);
    ui_->Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));
    // The filter catches double clicks on the picture label; see eventFilter.
    ui_->Image1->installEventFilter(this);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        const QStringList errors = deleteSelected();
        if (!errors.isEmpty())
            QMessageBox::warning(this, windowTitle(), errors.join(QLatin1Char('\n')));
    });
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::close);
}

Tfrmdel::~Tfrmdel() = default;

QListWidget* Tfrmdel::list() const {
    return ui_->ListBox1;
}

void Tfrmdel::showEvent(QShowEvent* event) {
    reload();
    QDialog::showEvent(event);
}

void Tfrmdel::reload() {
    const app::DeviceProfiles profiles(context_.app().programFolder);
    ui_->ListBox1->clear();
    for (const std::string& serial : profiles.list())
        ui_->ListBox1->addItem(toQString(serial));
    (void)context_.app().settings.setInt("system", "style", profiles.anyFPProfile() ? 1 : 0);
}

QStringList Tfrmdel::deleteSelected() {
    app::DeviceProfiles profiles(context_.app().programFolder);
    QStringList errors;
    // Each selected profile is removed on its own. A failure is collected as a sentence, and the
    // remaining profiles are still processed.
    for (QListWidgetItem* item : ui_->ListBox1->selectedItems())
        if (const auto removed = profiles.remove(toStdString(item->text())); !removed)
            errors << errorSentence(context_.app().messageTexts, removed.error());
    // Listing again also recomputes style from the profiles that are left.
    reload();
    return errors;
}

void Tfrmdel::closeEvent(QCloseEvent* event) {
    if (app::DeviceProfiles(context_.app().programFolder).list().empty())
        (void)context_.app().settings.setInt("system", "style", 0);
    QDialog::closeEvent(event);
}

bool Tfrmdel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->Image1 && event->type() == QEvent::MouseButtonDblClick) {
        emit deleteAllRequested();
        // Returning true consumes the double click so the label does not see it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace halvane::gui
