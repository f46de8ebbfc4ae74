/*
 * Edits the names kept in the settings section "name" under keys n1 to n<kNames>, one line edit
 * per name, named Edit1, Edit2 and so on. Showing the dialog loads the names, falling back to
 * "Animation k". OK stores them and closes only when every write succeeds, then emits the list of
 * names.
 */
#include "gui/TnameForm.h"

#include "ui_TnameForm.h"

#include <QMessageBox>

namespace halvane::gui {

namespace {
std::string nameKey(int k) {
    return "n" + std::to_string(k);
}
} // namespace

TnameForm::TnameForm(GuiContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::nameForm>()) {
    ui_->setupUi(this);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        if (storeNames())
            accept();
    });
    connect(ui_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TnameForm::~TnameForm() = default;

QLineEdit* TnameForm::field(int k) const {
    // Looks the field up by object name. loadNames and storeNames use the result without a check,
    // so every Edit k from 1 to kNames must exist in the form.
    return findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(k));
}

void TnameForm::showEvent(QShowEvent* event) {
    loadNames();
    QDialog::showEvent(event);
}

void TnameForm::loadNames() {
    for (int k = 1; k <= kNames; ++k)
        field(k)->setText(toQString(context_.app().settings.getString(
            "name", nameKey(k), "Animation " + std::to_string(k))));
}

const std::vector<FlowTextKey>& TnameForm::messageKeys() {
    // The fallback text for the message key; %1 receives the settings file path.
    static const std::vector<FlowTextKey> keys = {
        {"SettingsNotWritable", "The settings file %1 cannot be written; nothing was stored. Give "
                                "your user write permission on it and press OK again."},
    };
    return keys;
}

bool TnameForm::storeNames() {
    app::Settings& settings = context_.app().settings;
    // The settings file is made writable first. If that fails, nothing is written and the dialog
    // stays open.
    if (!settings.file().makeWritable()) {
        QMessageBox::warning(
            this, windowTitle(),
            flowText(context_.app().messageTexts, messageKeys(), "SettingsNotWritable")
                .arg(toQString(settings.path().string())));
        return false;
    }
    QStringList names;
    for (int k = 1; k <= kNames; ++k) {
        const QString name = field(k)->text();
        names << name;
        // Names are written one key at a time. The loop stops at the first failed write and
        // returns without emitting namesStored, so the dialog stays open.
        if (const auto written = settings.set("name", nameKey(k), toStdString(name)); !written) {
            QMessageBox::warning(this, windowTitle(),
                                 errorSentence(context_.app().messageTexts, written.error()));
            return false;
        }
    }
    // names holds the field texts in order 1 to kNames.
    emit namesStored(names);
    return true;
}

} // namespace halvane::gui
