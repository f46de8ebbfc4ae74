/*
 * Drives a BrightnessDialogModel built from the Tbrightform's editor. Each level press, OK and
 * close goes through the model, followed by brightform_.syncRadioButtons(). answer_ gathers the
 * outcome: the brightness body from the last press or from OK, and, at close, the history values
 * and whether the send stays validated. BitmapSeltct redraws the four picture buttons whenever the
 * marked level or the palette changes.
 */
#include "gui/schedule/TfrmNewBright.h"

#include "core/schedule/BrightnessInformationText.h"
#include "gui/schedule/BrightnessPictures.h"
#include "gui/schedule/Tbrightform.h"
#include "ui_TfrmNewBright.h"

#include <QMessageBox>
#include <QTextEdit>

namespace halvane::gui {

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    // Each character becomes one byte, unchanged.
    return {text.begin(), text.end()};
}

} // namespace

TfrmNewBright::TfrmNewBright(services::AppContext& context, Tbrightform& brightform,
                             QWidget* parent)
    : QDialog(parent), context_(context), brightform_(brightform), model_(brightform.editor()),
      ui_(std::make_unique<Ui::frmNewBright>()) {
    ui_->setupUi(this);
    buttons_ = {ui_->btn7, ui_->btn8, ui_->btn9, ui_->btn10};
    // buttons_[i] is level index i, from 0 automatic to 3 high.
    for (int i = 0; i < 4; ++i)
        connect(buttons_[i], &QToolButton::clicked, this, [this, i] { levelButtonClick(i); });
    QTextEdit* memos[] = {ui_->Memo1, ui_->Memo2, ui_->Memo3, ui_->Memo4};
    // Memos are matched to information pages by position: page 0 fills Memo1.
    for (int page = 0; page < schedule::kBrightnessInformationPages; ++page) {
        QTextEdit* memo = memos[page];
        memo->setPlainText(QString::fromStdString(schedule::brightnessInformationText(page)));
        // Centred, on the window's own background, like printed text.
        QTextCursor cursor(memo->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(centred);
        memo->viewport()->setAutoFillBackground(false);
        memo->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    }
    connect(ui_->Button1, &QPushButton::clicked, this, &TfrmNewBright::Button1Click);
    // Marks index 0 until the first show sets the model's mark.
    BitmapSeltct(0);
}

TfrmNewBright::~TfrmNewBright() = default;

void TfrmNewBright::showEvent(QShowEvent* event) {
    // A fresh answer at every show, so values from a previous close are not carried over.
    answer_ = {};
    // The model is loaded for the active program before its page and marked index are read.
    model_.show(context_.settings, brightform_.activeProgram());
    brightform_.syncRadioButtons();
    ui_->PageControl1->setCurrentIndex(model_.page());
    BitmapSeltct(model_.markedIndex());
    const QString address = QString::fromStdString(model_.supportAddress());
    for (QLabel* label : {ui_->lbl1, ui_->lbl2, ui_->lbl3, ui_->lbl4}) {
        // Long addresses are cut at 420 pixels with an ellipsis; the full address stays in the
        // link target and the tooltip.
        const QString shown = label->fontMetrics().elidedText(address, Qt::ElideRight, 420);
        // Both the target and the shown text are HTML-escaped so the address cannot break the link
        // markup.
        label->setText(QStringLiteral("<a href=\"%1\" style=\"color: palette(highlight);\">%2</a>")
                           .arg(address.toHtmlEscaped(), shown.toHtmlEscaped()));
        label->setToolTip(address);
    }
    QDialog::showEvent(event);
}

void TfrmNewBright::changeEvent(QEvent* event) {
    // A light or dark theme change redraws the pictures in the new colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        BitmapSeltct(model_.markedIndex());
    QDialog::changeEvent(event);
}

void TfrmNewBright::BitmapSeltct(int levelIndex) {
    for (int i = 0; i < 4; ++i) {
        const bool selected = i == levelIndex;
        QToolButton* button = buttons_[i];
        // brightnessButtonIcon caches by index, colour and size, so redrawing on every click
        // reuses drawn icons.
        button->setIcon(brightnessButtonIcon(i, selected, palette(), 56));
        button->setChecked(selected);
        QFont font = button->font();
        // The selected button's caption turns bold as well as its picture changing.
        font.setBold(selected);
        button->setFont(font);
    }
}

void TfrmNewBright::levelButtonClick(int levelIndex) {
    // The pressed level's body is kept before OK; validated is set only in done().
    answer_.brightness = bytesOf(model_.pressLevelButton(levelIndex));
    brightform_.syncRadioButtons();
    BitmapSeltct(levelIndex);
}

const std::vector<FlowTextKey>& TfrmNewBright::messageKeys() {
    static const std::vector<FlowTextKey> keys = {
        {"BrightnessNotSaved", "The brightness could not be saved:"},
        {"FileWritableOkAgain", "Check that the file can be written, then press OK again."},
    };
    return keys;
}

void TfrmNewBright::Button1Click() {
    const schedule::BrightnessOk result = model_.ok(context_.settings);
    brightform_.syncRadioButtons();
    if (result.brightness)
        answer_.brightness = bytesOf(*result.brightness);
    // A failed write is reported in three lines (heading, error sentence, advice), and the window
    // still closes.
    if (result.writeError)
        QMessageBox::warning(
            this, windowTitle(),
            QStringList{flowText(context_.messageTexts, messageKeys(), "BrightnessNotSaved"),
                        errorSentence(context_.messageTexts, *result.writeError),
                        flowText(context_.messageTexts, messageKeys(), "FileWritableOkAgain")}
                .join(QLatin1Char('\n')));
    // accept() ends in done(), which fills the rest of answer_.
    accept();
}

void TfrmNewBright::done(int result) {
    // Every way of closing passes through done(): OK, Escape and the title-bar close all end in
    // accept or reject. So the history values and validated are set each time.
    const schedule::BrightnessClose closed = model_.close(context_.settings);
    brightform_.syncRadioButtons();
    // The pictures show the stored profile again, as the next show will.
    const int stored = brightnessLevelIndex(brightform_.editor().loadedProfile());
    if (schedule::isBrightnessLevelIndex(stored))
        BitmapSeltct(stored);
    answer_.bright = closed.historyBright;
    answer_.brightAuto = closed.historyBrightAuto;
    // Validated unless the model reports the send job cancelled.
    answer_.validated = !closed.sendJobCancelled;
    QDialog::done(result);
}

} // namespace halvane::gui
