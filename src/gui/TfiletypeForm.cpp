/*
 * Lets the user pick a row kind and, depending on it, an animation or a picture file. On OK it
 * emits rowRequested with the kind index, the animation index and the file path. Each show
 * rebuilds the kind list from the current language's captions and resets the choices. kindChanged
 * enables the animation chooser or the picture controls that fit the kind, and updateOk enables OK
 * only once the kind's required choice is made.
 */
#include "gui/TfiletypeForm.h"

#include "ui_TfiletypeForm.h"

#include "core/animations/AnimationLanguageTexts.h"
#include "core/program/RowKinds.h"

#include <QFileDialog>

namespace halvane::gui {

TfiletypeForm::TfiletypeForm(GuiContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::filetypeForm>()) {
    ui_->setupUi(this);
    connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this, &TfiletypeForm::kindChanged);
    connect(ui_->ComboBox2, &QComboBox::currentIndexChanged, this, &TfiletypeForm::updateOk);
    connect(ui_->Button2, &QPushButton::clicked, this, [this] {
        // The open dialog starts in the program folder and lists only .bmp files. Cancelling keeps
        // the previous path.
        const QString file = QFileDialog::getOpenFileName(
            this, ui_->Label3->text(), toQString(context_.app().programFolder.string()),
            QStringLiteral("*.bmp (*.bmp)"));
        if (!file.isEmpty())
            ui_->Edit2->setText(file);
        updateOk();
    });
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        // The kind is sent as the combo index; kindChanged and updateOk map the same index to a
        // kind through rowKindAt.
        const int kind = ui_->ComboBox1->currentIndex();
        emit rowRequested(kind, ui_->ComboBox2->currentIndex(), ui_->Edit2->text());
        accept();
    });
    connect(ui_->Button3, &QPushButton::clicked, this, &QDialog::reject);
}

TfiletypeForm::~TfiletypeForm() = default;

QComboBox* TfiletypeForm::kindSelector() const {
    return ui_->ComboBox1;
}

QComboBox* TfiletypeForm::animationChooser() const {
    return ui_->ComboBox2;
}

void TfiletypeForm::setAnimationNames(const QStringList& names) {
    ui_->ComboBox2->clear();
    ui_->ComboBox2->addItems(names);
    ui_->ComboBox2->setCurrentIndex(-1);
}

void TfiletypeForm::showEvent(QShowEvent* event) {
    // The kind captions of the current language; the picture kind only when it offers one.
    const animations::AnimationLanguageTexts texts(context_.app().programFolder,
                                                   context_.app().settings.language());
    // Signals are blocked while the list is refilled, so clear and addItem do not run kindChanged
    // on a half-filled list. kindChanged is then called once by hand for index 0.
    ui_->ComboBox1->blockSignals(true);
    ui_->ComboBox1->clear();
    // Kinds with no caption in the current language are left out of the list.
    for (const program::RowKind& kind : program::rowKinds())
        if (const auto caption = texts.kindCaption(kind.chooserPosition))
            ui_->ComboBox1->addItem(toQString(*caption));
    ui_->ComboBox1->blockSignals(false);
    ui_->ComboBox1->setCurrentIndex(0);
    kindChanged(0);
    // No animation is preselected, so the user has to pick one for an animation kind.
    ui_->ComboBox2->setCurrentIndex(-1);
    ui_->Button1->setEnabled(true);
    // The default name is "Texte" followed by the normal program's committed row count; four rows
    // give "Texte4".
    ui_->Edit1->setText(
        QStringLiteral("Texte%1").arg(context_.app().normalProgram.committedCount()));
    QDialog::showEvent(event);
}

void TfiletypeForm::kindChanged(int index) {
    const program::RowKind* kind = program::rowKindAt(index);
    ui_->ComboBox2->setEnabled(kind && kind->editorKind == program::TLedProgram::mbAnimination);
    const bool picture = kind && kind->pictureFile;
    ui_->Edit2->setEnabled(picture);
    ui_->Button2->setEnabled(picture);
    updateOk();
}

void TfiletypeForm::updateOk() {
    const program::RowKind* kind = program::rowKindAt(ui_->ComboBox1->currentIndex());
    bool ok = kind != nullptr;
    // An animation kind needs a chosen animation, a picture kind needs a non-empty path, and any
    // other kind needs nothing more. An index with no kind disables OK.
    if (kind && kind->editorKind == program::TLedProgram::mbAnimination)
        ok = ui_->ComboBox2->currentIndex() >= 0;
    else if (kind && kind->pictureFile)
        ok = !ui_->Edit2->text().isEmpty();
    ui_->Button1->setEnabled(ok);
}

} // namespace halvane::gui
