/*
 * Connects the start area's buttons to signals the shell handles. A table of six kind buttons
 * drives their clicks, their enabling and the chosen-kind marking. The quick-brightness buttons
 * store the profile through the Tbrightform window when it is open, and through the area's own
 * BrightnessProfileEditor otherwise; both paths report which level to mark. An event filter on the
 * animation button turns a user's press into a request for the animation selection instead of a
 * click.
 */
#include "gui/main/StartArea.h"

#include "ui_StartArea.h"

#include "gui/GuiContext.h"
#include "gui/WindowTable.h"
#include "gui/schedule/Tbrightform.h"
#include "gui/sendflow/FlowTexts.h"

#include "core/program/DisplayProgram.h"
#include "core/schedule/BrightnessProfile.h"
#include "core/services/AppContext.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace halvane::gui {

namespace {
const QString kChosenKindStyle = QStringLiteral("color: #1b8a2e; font-weight: 600;");
const QString kChosenBrightnessStyle = QStringLiteral("background: #c8e6c9; font-weight: 600;");
} // namespace

StartArea::StartArea(GuiContext& context, Windows& windows, QWidget* parent)
    : QWidget(parent), context_(context), windows_(windows),
      ui_(std::make_unique<Ui::StartArea>()) {
    ui_->setupUi(this);
    // This table feeds the click connections, enableKinds and markKind; a kind button missing from
    // it does none of these.
    kindButtons_ = {{ui_->btn1, program::TLedProgram::mbAnimination},
                    {ui_->btn2, program::TLedProgram::mbtime},
                    {ui_->btn3, program::TLedProgram::mbdate},
                    {ui_->btn4, program::TLedProgram::mbtemp},
                    {ui_->btn5, program::TLedProgram::mbtext},
                    {ui_->btn6, program::TLedProgram::mbtext2}};
    // The actions a user is led through stand out.
    for (QPushButton* button : {ui_->btn11, ui_->btn12, ui_->btn13})
        button->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // The product label shows the installation's caption, never a language's text.
    ui_->lblProgram->setProperty("halvaneKind", QStringLiteral("Other"));

    connect(ui_->btn11, &QPushButton::clicked, this,
            [this] { emit startRequested(program::kNormalProgram); });
    connect(ui_->btn12, &QPushButton::clicked, this,
            [this] { emit startRequested(program::kSpecialProgram); });
    connect(ui_->btn13, &QPushButton::clicked, this, &StartArea::openRequested);
    connect(ui_->btn14, &QPushButton::clicked, this, &StartArea::faqRequested);
    for (const KindButton& entry : kindButtons_)
        connect(entry.button, &QPushButton::clicked, this,
                [this, kind = entry.kind] { emit kindRequested(kind); });
    connect(ui_->Ajouter, &QPushButton::clicked, this, &StartArea::addAnyKindRequested);
    // The array order gives the index 0..3 that markBrightness uses (automatic, low, normal,
    // high). The array in markBrightness must keep the same order.
    const QAbstractButton* brightness[] = {ui_->btnBrightAuto, ui_->btnBrightLow,
                                           ui_->btnBrightNormal, ui_->btnBrightHigh};
    for (int i = 0; i < 4; ++i)
        connect(brightness[i], &QAbstractButton::clicked, this,
                [this, i] { applyQuickBrightness(i); });
    connect(ui_->btnBrightSave, &QAbstractButton::clicked, this, &StartArea::saveRequested);
    // Only btn1 is filtered; the other kind buttons always reach their clicked handler.
    ui_->btn1->installEventFilter(this);
}

StartArea::~StartArea() = default;

const QAbstractButton* StartArea::startButton(int program) const {
    // Any value other than kSpecialProgram gives the normal start button.
    return program == program::kSpecialProgram ? ui_->btn12 : ui_->btn11;
}

const QAbstractButton* StartArea::openButton() const {
    return ui_->btn13;
}

void StartArea::setProductCaption(const QString& caption) {
    ui_->lblProgram->setText(caption);
}

void StartArea::enableKinds() {
    for (const KindButton& entry : kindButtons_)
        if (entry.kind != program::TLedProgram::mbtext2)
            entry.button->setEnabled(true);
}

void StartArea::setFiveBySevenOffered(bool offered) {
    ui_->btn6->setEnabled(offered);
}

void StartArea::setAddAnyKindAvailable(bool available) {
    ui_->Ajouter->setEnabled(available);
}

void StartArea::markKind(program::TLedProgram kind) {
    for (const KindButton& entry : kindButtons_)
        entry.button->setStyleSheet(entry.kind == kind ? kChosenKindStyle : QString());
}

void StartArea::markBrightness(int levelIndex) {
    QAbstractButton* buttons[] = {ui_->btnBrightAuto, ui_->btnBrightLow, ui_->btnBrightNormal,
                                  ui_->btnBrightHigh};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setStyleSheet(i == levelIndex ? kChosenBrightnessStyle : QString());
}

void StartArea::applyQuickBrightness(int buttonIndex) {
    services::AppContext& app = context_.app();
    // With no active program (a negative index), nothing is stored and the marking stays as it
    // was.
    if (app.ActiveProgram < 0)
        return;
    // Through the brightness settings window when it is there, so its radio buttons follow.
    auto* brightform = windows_.get<Tbrightform>(QStringLiteral("Tbrightform"));
    // Both paths return the index to mark, which need not equal the pressed button's index.
    const schedule::QuickBrightnessResult result =
        brightform
            ? brightform->applyQuickButton(buttonIndex)
            : applyQuickBrightnessButton(brightness_, app.settings, app.ActiveProgram, buttonIndex);
    // A write failure is reported, but the marking still follows the result.
    if (result.writeError)
        emit problem(errorSentence(app.messageTexts, *result.writeError));
    markBrightness(result.markedIndex);
}

void StartArea::showBrightness() {
    // Load profile, through the brightness settings window when it is there.
    if (auto* brightform = windows_.get<Tbrightform>(QStringLiteral("Tbrightform"))) {
        // The window's profile is loaded and the local editor is not touched.
        markBrightness(brightnessLevelIndex(brightform->loadProfile()));
        return;
    }
    // The local editor reads the stored profile for the active program, and the marking follows
    // the level of the loaded profile.
    brightness_.loadProfile(context_.app().settings, context_.app().ActiveProgram);
    markBrightness(brightnessLevelIndex(brightness_.loadedProfile()));
}

bool StartArea::eventFilter(QObject* watched, QEvent* event) {
    // When btn1 is disabled, its events go to the default handling below.
    if (watched == ui_->btn1 && ui_->btn1->isEnabled()) {
        // The user's press (left button, or Space / Enter from the keyboard) opens the
        // animation selection; the press is not passed on.
        const bool mouse = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        bool key = false;
        if (event->type() == QEvent::KeyPress) {
            const int code = static_cast<QKeyEvent*>(event)->key();
            key = code == Qt::Key_Space || code == Qt::Key_Return || code == Qt::Key_Enter;
        }
        if (mouse || key) {
            emit animationSelectionRequested();
            // Returning true consumes the press, so the button never emits clicked for a user's
            // press. A call to click() sends no input event, so it still emits clicked, and
            // kindRequested adds an animation row.
            return true;
        }
    }
    // Events of other kinds, and those of other objects, get the base handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace halvane::gui
