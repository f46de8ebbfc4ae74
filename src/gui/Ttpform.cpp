#include "gui/Ttpform.h"

#include "ui_Ttpform.h"

#include "gui/CrossPreview.h"
#include "gui/TfiletypeForm.h"
#include "gui/TfrmMessage.h"
#include "gui/Tfrmdel.h"
#include "gui/TnameForm.h"
#include "gui/WindowTable.h"
#include "gui/history/TfrmHistory.h"
#include "gui/schedule/TFDTsel.h"
#include "gui/schedule/Tbrightform.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TnewTime.h"
#include "gui/schedule/TtimeForm.h"
#include "gui/sendflow/FlowTexts.h"
#include "gui/sendflow/JobEventBridge.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/sendflow/StepTexts.h"
#include "gui/sendflow/TfrmAnimationFlash.h"
#include "gui/upgrade/TfrmUpgrade.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/animations/AnimationLanguageTexts.h"
#include "core/animations/RowFactory.h"
#include "core/app/DeviceProfiles.h"
#include "core/app/DeviceSelection.h"
#include "core/app/ModelRules.h"
#include "core/app/ShellMessages.h"
#include "core/i18n/MessageTexts.h"
#include "core/program/ProjectFiles.h"
#include "core/program/TextBitmapFiles.h"
#include "core/render/BmpCodec.h"
#include "core/render/ClockFrames.h"
#include "core/schedule/BrightnessProfile.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"

#include "core/link/CommandFrame.h"
#include "core/link/ServiceSends.h"
#include "core/services/LinkConnection.h"
#include "core/services/LinkWorker.h"
#include "gui/language/LanguageApplier.h"
#include "gui/language/TlanguageForm.h"
#include "gui/language/WindowTranslator.h"
#include "gui/periphery/TfrmAskOpen.h"
#include "gui/periphery/Ttessmoor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

#include <thread>

#include <filesystem>
#include <system_error>

namespace halvane::gui {

namespace {

// The name of an animation in lists: its catalogue name, or "Animation" and the sign's number
// (in the current language) when the language file names none.
QString animationLabel(const animations::AnimationCatalogue& catalogue, int position,
                       const i18n::MessageTexts& texts) {
    const std::string name = catalogue.nameAt(position);
    if (!name.empty())
        return QString::fromStdString(name);
    const auto number = catalogue.numberAt(position);
    return number ? flowText(texts, "AnimationNumber", "Animation %1").arg(*number) : QString();
}

// The window's own text when the font can draw every character of it, else the fallback (the
// system may have no font for the Chinese texts of the window).
QString drawableOr(const QString& text, const QString& fallback, const QFont& font) {
    const QFontMetrics metrics(font);
    for (const uint c : text.toUcs4())
        if (!metrics.inFontUcs4(c))
            return fallback;
    return text;
}

// The text with "%1" … "%9" replaced by the arguments in one pass, so an argument that holds a
// "%" (a file name) is taken as it stands.
QString withArguments(const QString& text, const QStringList& arguments) {
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype index = i + 1 < text.size() ? text[i + 1].digitValue() - 1 : -1;
        if (text[i] == QLatin1Char('%') && index >= 0 && index < arguments.size()) {
            result += arguments[index];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// A button's caption as a text names it: without the mnemonic's "&".
QString captionOf(const QAbstractButton* button) {
    QString text = button->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

const QString kChosenKindStyle = QStringLiteral("color: #1b8a2e; font-weight: 600;");
const QString kChosenSizeStyle = QStringLiteral("color: #1b8a2e; font-weight: 700;");
const QString kChosenBrightnessStyle = QStringLiteral("background: #c8e6c9; font-weight: 600;");

std::filesystem::path absoluteIn(const std::filesystem::path& folder, const std::string& path) {
    const std::filesystem::path p(path);
    return p.is_absolute() ? p : folder / p;
}

} // namespace

const std::vector<Ttpform::StatusText>& Ttpform::statusTexts() {
    static const std::vector<StatusText> texts = {
        {"NoSignKnown", "No cross is known yet: add one with \"halvane-cli profiles add SERIAL\" "
                        "or the port dialog."},
        {"SignsKnown", "Known crosses: %1. Press %2 to create a program."},
        {"AddSignFirst", "No cross is known yet: add your cross first."},
        {"WindowMissing", "This window is not part of this version yet."},
        {"NormalProgramStarted", "Normal program: add up to 44 rows; each OK adds the row shown."},
        {"SpecialProgramStarted", "On-duty program: add up to 6 rows; each OK adds the row shown."},
        {"ProgramOpened", "%1 opened: %2 rows."},
        {"NothingToSave", "Nothing to save yet: add a row and press OK first."},
        {"ProgramSaved", "Saved: %1"},
        {"TextShortened", "The text is too wide for the cross: it was shortened to \"%1\"."},
        {"NoFaqForLanguage", "There is no questions and answers document for the language %1."},
        {"FaqMissing", "The questions and answers document %1 is missing. Reinstall Halvane or "
                       "copy the document into the FAQ folder of %2."},
        {"NoPdfViewer", "No program to show %1 was found: install a PDF viewer."},
        {"SendRunning", "A send is already running; wait until it ends."},
        {"NothingToSend", "The program has no row to send: add a row and press OK."},
        {"HintStart", "Press %1 for the normal program, %2 for the on-duty program, or %3 to "
                      "open a saved one."},
        {"HintPressOk", "Press OK to add this row to the program."},
        {"SendStopped", "Stopped."},
        {"ProgramFiles", "Program"},
    };
    return texts;
}

Ttpform::Ttpform(GuiContext& context, Windows& windows, QWidget* parent)
    : QMainWindow(parent), context_(context), app_(context.app()), windows_(windows),
      ui_(std::make_unique<Ui::tpform>()), renderer_(app_.programFolder), editor_(app_, renderer_) {
    ui_->setupUi(this);
    setWindowTitle(QStringLiteral(" "));
    for (const StatusText& text : statusTexts())
        statusTexts_[text.key] = QString::fromUtf8(text.english);

    // Main window creation: start-up state and the settings it reads and writes.
    app_.ActiveProgram = -1;
    app_.deviceSelection.signTypeId = -1;
    portNumber_ = app_.settings.getInt("system", "commport", 1);
    app_.settings.getInt("system", "font", 0);
    app_.settings.getInt("system", "style", 0);
    app_.settings.getInt("system", "Aministrator", 0);
    // The renderer loads "aa.ttf" of the program folder directly: no font is installed.
    (void)app_.settings.setInt("system", "font", 1);
    (void)app_.settings.setInt("system", "Aministrator", 1);
    app_.theDateAndTime.Ctimeflag = 1;

    cross_ = new CrossPreview(app_.clock, ui_->Pnll2);
    cross_->setObjectName(QStringLiteral("Image11"));
    cross_->setToolTip(QStringLiteral("Preview of the cross"));
    cross_->setAccessibleName(cross_->toolTip());
    cross_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ui_->Pnll2->layout()->addWidget(cross_);
    // The size list's own entries need a font that has them; where the system has none,
    // their meaning is shown instead of empty boxes.
    const QStringList sizeNames = {QStringLiteral("Petit"), QStringLiteral("Moyen"),
                                   QStringLiteral("Grand")};
    for (int i = 0; i < ui_->cbb1->count() && i < sizeNames.size(); ++i)
        ui_->cbb1->setItemText(
            i, drawableOr(context_.item("tpform", "cbb1", i, ui_->cbb1->itemText(i)), sizeNames[i],
                          ui_->cbb1->font()));
    // The actions a user is led through stand out.
    for (QPushButton* button : {ui_->btn11, ui_->btn12, ui_->btn13})
        button->setStyleSheet(QStringLiteral("font-weight: 600;"));
    ui_->OK->setStyleSheet(QStringLiteral("QPushButton:enabled { background: #2e7d32; color: "
                                          "white; font-weight: 600; border-radius: 4px; }"));
    for (QPushButton* button : {ui_->button6, ui_->cxButton5})
        button->setStyleSheet(QStringLiteral("QPushButton:enabled { background: #1565c0; color: "
                                             "white; font-weight: 600; border-radius: 4px; }"));
    movie_ = new QMovie(this);
    ui_->imgGif->setMovie(movie_);

    flow_ = new SendFlow(app_, context_.linkWorker(), this);
    // The flow's questions and warnings go through the window's handlers (tests answer them).
    flow_->ask = [this](const QString&, const QString& text, bool defaultAnswer) {
        return question_(text, defaultAnswer);
    };
    flow_->warn = [this](const QString& text) { inform(text); };
    flow_->onFaqRequested = [this] { openFaq(); };
    // A press on the animation kind button (mouse or keyboard) opens the animation selection
    // instead of creating a single row (the press is not passed on); a programmatic click
    // still creates one row, as the program opening does.
    ui_->btn1->installEventFilter(this);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    // The status and hint lines show texts of statusTexts(), not texts of their own: the
    // language is put on them by key (languageApplied), not as controls.
    status_->setProperty("halvaneKind", QStringLiteral("Other"));
    ui_->lblHint->setProperty("halvaneKind", QStringLiteral("Other"));
    connect(&context_.languageApplier(), &LanguageApplier::languageApplied, this,
            &Ttpform::languageApplied);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("pbSend"));
    progress_->setMaximumWidth(240);
    progress_->setVisible(false);
    stopSend_ = new QToolButton(this);
    stopSend_->setObjectName(QStringLiteral("btnStopSend"));
    stopSend_->setText(QStringLiteral("Arrêter l'envoi"));
    stopSend_->setToolTip(QStringLiteral("Stop the send in progress"));
    stopSend_->setAccessibleName(stopSend_->toolTip());
    stopSend_->setVisible(false);
    connect(stopSend_, &QToolButton::clicked, this, [this] { flow_->stop(); });
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(stopSend_);

    Timer1.setInterval(50);
    Timer2.setInterval(20);
    tmrStartCmd.setInterval(4500);
    tmrStartCmd.setSingleShot(true);
    tmrAutoClick.setInterval(1000);
    tmrAutoClick.setSingleShot(true);
    connect(&tmrStartCmd, &QTimer::timeout, this, [this] {
        if (app::isHistoryStartParameter(toStdString(startParameter_)))
            handleShellMessage(QStringLiteral("HistoryShow"));
    });
    // Once, a second after creation: the inverse group shows its first option. A row already
    // being edited by then keeps its own setting.
    connect(&tmrAutoClick, &QTimer::timeout, this, [this] {
        const bool rowShown = app_.ActiveProgram >= 0 && editor_.currentRow() >= 0;
        updating_ = rowShown;
        ui_->cxrdgrp1Yes->setChecked(true);
        updating_ = false;
        if (rowShown)
            refreshPanel();
    });
    tmrStartCmd.start();
    tmrAutoClick.start();

    question_ = [this](const QString& text, bool defaultYes) {
        return QMessageBox::question(this, context_.message("SystemMSG", QStringLiteral("Message")),
                                     text, QMessageBox::Yes | QMessageBox::No,
                                     defaultYes ? QMessageBox::Yes : QMessageBox::No) ==
               QMessageBox::Yes;
    };
    message_ = [this](const QString& text) {
        QMessageBox::information(this, context_.message("SystemMSG", QStringLiteral("Message")),
                                 text);
    };
    fileChooser_ = [this](bool save, const QString& folder) {
        const QString filter = statusText("ProgramFiles") + QStringLiteral(" (*.db)");
        return save ? QFileDialog::getSaveFileName(this, ui_->btnSave->text(), folder, filter)
                    : QFileDialog::getOpenFileName(this, ui_->btn13->text(), folder, filter);
    };

    // The product label shows the installation's caption, never a language's text.
    ui_->lblProgram->setProperty("halvaneKind", QStringLiteral("Other"));
    wire();
    wireMenu();
    // No program is being edited yet: its lists and their buttons wait for a start.
    setListControls(program::kNormalProgram, false);
    setListControls(program::kSpecialProgram, false);
}

Ttpform::~Ttpform() = default;

const std::optional<std::string>& Ttpform::upgraderPackage() const {
    return app_.upgraderPackage;
}

// ---------------------------------------------------------------------------------------------
// Wiring

void Ttpform::wire() {
    connect(ui_->btn11, &QPushButton::clicked, this,
            [this] { startProgram(program::kNormalProgram); });
    connect(ui_->btn12, &QPushButton::clicked, this,
            [this] { startProgram(program::kSpecialProgram); });
    connect(ui_->btn13, &QPushButton::clicked, this, &Ttpform::openSaved);
    connect(ui_->btn14, &QPushButton::clicked, this, &Ttpform::openFaq);

    connect(ui_->btn1, &QPushButton::clicked, this,
            [this] { kindButton(program::TLedProgram::mbAnimination); });
    connect(ui_->btn2, &QPushButton::clicked, this,
            [this] { kindButton(program::TLedProgram::mbtime); });
    connect(ui_->btn3, &QPushButton::clicked, this,
            [this] { kindButton(program::TLedProgram::mbdate); });
    connect(ui_->btn4, &QPushButton::clicked, this,
            [this] { kindButton(program::TLedProgram::mbtemp); });
    connect(ui_->btn5, &QPushButton::clicked, this,
            [this] { kindButton(program::TLedProgram::mbtext); });
    connect(ui_->btn6, &QPushButton::clicked, this,
            [this] { kindButton(program::TLedProgram::mbtext2); });
    connect(ui_->Ajouter, &QPushButton::clicked, this, [this] {
        if (app_.normalProgram.workingCount() >= program::kNormalProgramMaxRows)
            return;
        showWindow("TfiletypeForm", false);
    });

    connect(ui_->lst1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (editorSucceeds([&] { return editor_.createAnimationRow(ui_->lst1->row(item)); })) {
            ui_->OK->setEnabled(true);
            refreshLists();
            refreshPanel();
            startRowPreview();
        }
    });
    connect(ui_->OK, &QPushButton::clicked, this, &Ttpform::commitRow);

    for (int program : {program::kNormalProgram, program::kSpecialProgram}) {
        QListWidget* list = listOf(program);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::currentRowChanged, this, [this, program](int row) {
            if (!updating_ && row >= 0)
                selectRowOf(program, row);
        });
        connect(list, &QListWidget::itemClicked, this,
                [this, program, list](QListWidgetItem* item) {
                    if (!updating_)
                        selectRowOf(program, list->row(item));
                });
        connect(list, &QListWidget::itemChanged, this,
                [this, program, list](QListWidgetItem* item) {
                    if (updating_)
                        return;
                    const int index = list->row(item);
                    const bool checked = item->checkState() == Qt::Checked;
                    if (checked == app_.displayProgram(program).item(index).checked)
                        return;
                    editor_.selectProgram(program);
                    const bool warn = editor_.toggleOpeningHoursFlag(index);
                    refreshLists();
                    if (warn && program == program::kNormalProgram)
                        warning_->open();
                });
    }
    connect(ui_->BitBtn1, &QToolButton::clicked, this,
            [this] { moveRow(program::kNormalProgram, -1); });
    connect(ui_->BitBtn2, &QToolButton::clicked, this,
            [this] { moveRow(program::kNormalProgram, +1); });
    connect(ui_->cxButton3, &QToolButton::clicked, this,
            [this] { moveRow(program::kSpecialProgram, -1); });
    connect(ui_->cxButton2, &QToolButton::clicked, this,
            [this] { moveRow(program::kSpecialProgram, +1); });
    connect(ui_->Button3, &QToolButton::clicked, this,
            [this] { deleteRow(program::kNormalProgram); });
    connect(ui_->cxButton4, &QToolButton::clicked, this,
            [this] { deleteRow(program::kSpecialProgram); });
    connect(ui_->BitBtn3, &QToolButton::clicked, this,
            [this] { deleteAllRows(program::kNormalProgram); });
    connect(ui_->cxButton1, &QToolButton::clicked, this,
            [this] { deleteAllRows(program::kSpecialProgram); });
    connect(ui_->button16, &QPushButton::clicked, this,
            [this] { toggleProgramPreview(program::kNormalProgram); });
    connect(ui_->cxButton6, &QPushButton::clicked, this,
            [this] { toggleProgramPreview(program::kSpecialProgram); });
    connect(ui_->button6, &QPushButton::clicked, this, [this] {
        editor_.selectProgram(program::kNormalProgram);
        sendActive(app::SendJobKind::Full);
    });
    connect(ui_->cxButton5, &QPushButton::clicked, this, [this] {
        editor_.selectProgram(program::kSpecialProgram);
        sendActive(app::SendJobKind::Full);
    });
    connect(ui_->btnSave, &QPushButton::clicked, this, &Ttpform::saveProgram);
    connect(ui_->btnBrightSave, &QToolButton::clicked, this, &Ttpform::saveProgram);
    connect(ui_->btnBrightAuto, &QToolButton::clicked, this, [this] { applyQuickBrightness(0); });
    connect(ui_->btnBrightLow, &QToolButton::clicked, this, [this] { applyQuickBrightness(1); });
    connect(ui_->btnBrightNormal, &QToolButton::clicked, this, [this] { applyQuickBrightness(2); });
    connect(ui_->btnBrightHigh, &QToolButton::clicked, this, [this] { applyQuickBrightness(3); });

    // Properties of the current row.
    connect(ui_->lst2, &QComboBox::activated, this, [this](int position) {
        if (editor_.setEntryEffect(position)) {
            refreshPanel();
            startRowPreview();
        }
    });
    connect(ui_->inTb, &QSlider::valueChanged, this, [this](int position) {
        if (!updating_ && editor_.setSpeedPosition(position))
            startRowPreview();
    });
    connect(ui_->stoptb, &QSlider::valueChanged, this, [this](int position) {
        if (!updating_ && editor_.setPausePosition(position))
            startRowPreview();
    });
    auto option = [this](QRadioButton* yes, QRadioButton* no,
                         bool (animations::ProgramEditor::*set)(bool)) {
        for (QRadioButton* button : {yes, no})
            connect(button, &QRadioButton::toggled, this, [this, yes, button, set](bool on) {
                if (updating_ || !on)
                    return;
                if ((editor_.*set)(button == yes)) {
                    refreshPanel();
                    startRowPreview();
                }
            });
    };
    option(ui_->rg1Yes, ui_->rg1No, &animations::ProgramEditor::setStatic);
    option(ui_->rg2Yes, ui_->rg2No, &animations::ProgramEditor::setCross);
    option(ui_->cxrdgrp1Yes, ui_->cxrdgrp1No, &animations::ProgramEditor::setInverse);
    auto size = [this](QToolButton* button, program::ClockSize value) {
        connect(button, &QToolButton::clicked, this, [this, value] {
            if (editor_.setClockSize(value)) {
                refreshPanel();
                startRowPreview();
            }
        });
    };
    size(ui_->Button7, program::ClockSize::Small);
    size(ui_->Button8, program::ClockSize::Medium);
    size(ui_->Button9, program::ClockSize::Large);
    connect(ui_->cbb1, &QComboBox::activated, this, [this](int entry) {
        if (editor_.setTextSizeEntry(entry)) {
            refreshPanel();
            startRowPreview();
        }
    });
    for (QToolButton* button : {ui_->Button4, ui_->Button10, ui_->Button11})
        connect(button, &QToolButton::toggled, this, [this] {
            if (updating_)
                return;
            program::TextEditorStyle style{ui_->Button4->isChecked(), ui_->Button10->isChecked(),
                                           ui_->Button11->isChecked()};
            editor_.setStyle(style);
            refreshPanel();
            startRowPreview();
        });
    connect(ui_->Memo2, &QPlainTextEdit::textChanged, this, &Ttpform::textChanged);
    connect(ui_->edt5, &QLineEdit::textEdited, this, [this] {
        linesChanged();
        if (ui_->edt5->text().size() >= animations::kFiveBySevenLineLength &&
            ui_->edt5->cursorPosition() == ui_->edt5->text().size()) {
            ui_->edt6->setFocus();
            ui_->edt6->setCursorPosition(0);
        }
    });
    connect(ui_->edt6, &QLineEdit::textEdited, this, [this] {
        linesChanged();
        if (ui_->edt6->text().isEmpty()) {
            ui_->edt5->setFocus();
            ui_->edt5->end(false);
        }
    });
    ui_->edt5->installEventFilter(this);
    ui_->edt6->installEventFilter(this);

    // Keyboard: Ctrl+S saves, F5 plays the program being edited.
    auto* saveShortcut = new QShortcut(QKeySequence::Save, this);
    connect(saveShortcut, &QShortcut::activated, this, &Ttpform::saveProgram);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* okShortcut = new QShortcut(keys, this);
        connect(okShortcut, &QShortcut::activated, this, [this] {
            if (ui_->OK->isEnabled())
                commitRow();
        });
    }
    auto* previewShortcut = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(previewShortcut, &QShortcut::activated, this, [this] {
        const int program = previewProgram_ >= 0 ? previewProgram_ : app_.ActiveProgram;
        if (program >= 0 && app_.displayProgram(program).committedCount() > 0)
            toggleProgramPreview(program);
    });

    flow_->onJobStarted = [this] {
        progress_->setRange(0, 100);
        progress_->setValue(0);
        progress_->setVisible(true);
        stopSend_->setVisible(true);
        status_->setText(context_.message("Sending", QStringLiteral("Sending...")));
    };
    connect(
        &flow_->events(), &JobEventBridge::jobProgressChanged, this,
        [this](int percent) { progress_->setValue(percent); }, Qt::QueuedConnection);
    connect(
        &flow_->events(), &JobEventBridge::stepEnded, this,
        [this](const link::SendStepResult& result) {
            if (flow_->busy())
                status_->setText(
                    context_.message("Sending", QStringLiteral("Sending...")) +
                    QStringLiteral("  ") + toQString(result.sign) + QLatin1Char(' ') +
                    stepCaption(app_.messageTexts, toQString(result.step)) + QLatin1Char(' ') +
                    toQString(services::outcomeKeyText(app_.messageTexts, result.outcome)));
        },
        Qt::QueuedConnection);
    flow_->onJobFinished = [this](const services::JobOutcome& outcome) {
        QStringList lines;
        if (outcome.refused && !outcome.stopped)
            lines << errorSentence(app_.messageTexts, *outcome.refused);
        for (const services::SignOutcome& sign : outcome.signs)
            if (sign.state != services::SignOutcome::State::Succeeded)
                lines << stepLine(app_.messageTexts, toQString(sign.sign),
                                  toQString(sign.failedStep),
                                  toQString(services::outcomeText(app_.messageTexts, sign)));
        if (outcome.historyError)
            lines << context_.message("HistoryNotRecorded",
                                      QStringLiteral("The history entry was not recorded:")) +
                         QLatin1Char(' ') + errorSentence(app_.messageTexts, *outcome.historyError);
        for (const Error& n : outcome.notices)
            lines << errorSentence(app_.messageTexts, n);
        const bool success = !outcome.stopped && !outcome.refused && outcome.allOk();
        const QString summary =
            outcome.stopped ? statusText("SendStopped") : lines.join(QLatin1Char('\n'));
        progress_->setVisible(false);
        stopSend_->setVisible(false);
        showStatus([this, success] {
            return toQString(
                services::outcomeKeyText(app_.messageTexts, success ? "SendingOk" : "AnswerError"));
        });
        status_->setStyleSheet(success ? QStringLiteral("color: #1b8a2e; font-weight: 600;")
                                       : QStringLiteral("color: #c62828; font-weight: 600;"));
        status_->setToolTip(!success && !summary.isEmpty() ? summary : QString());
        emit sendFinished(success, summary);
    };
}

void Ttpform::wireMenu() {
    struct MenuWindow {
        QAction* action;
        const char* className;
        bool modal;
    };
    const MenuWindow entries[] = {
        {ui_->mnuHistory, "TfrmHistory", false}, {ui_->mnuUpgrade, "TfrmUpgrade", true},
        {ui_->TESSMOOR1, "Ttessmoor", false},    {ui_->mnuLanguage, "TlanguageForm", false},
        {ui_->TESSMOOR12, "Ttessmoor", false},   {ui_->mnuSetAnimation, "TnameForm", true},
        {ui_->mnuSkin, "TsknForm", false},
    };
    for (const MenuWindow& entry : entries)
        connect(entry.action, &QAction::triggered, this,
                [this, entry] { showWindow(entry.className, entry.modal); });
    // BRIGHTNESS CONTROL and WORKING HOURS CONTROL: a send of their kind that begins with its
    // dialog.
    connect(ui_->BrightMenu, &QAction::triggered, this,
            [this] { openKindSend(app::SendJobKind::Brightness); });
    connect(ui_->HourMenu, &QAction::triggered, this,
            [this] { openKindSend(app::SendJobKind::Schedule); });
    connect(ui_->TimeMenu, &QAction::triggered, this,
            [this] { flow_->startKindSend(app::SendJobKind::Clock); });
    connect(ui_->mnuPortCom, &QAction::triggered, this, [this] { flow_->showPortDialog(); });
    connect(ui_->mnuMasterSlave, &QAction::triggered, this, [this] { flow_->showMasterDialog(); });
    // The master/slave entry is hidden unless [system] ShowMasterMenu = 1; Ctrl+Shift+M shows
    // or hides it for the session.
    auto* masterShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+M")), this);
    connect(masterShortcut, &QShortcut::activated, this,
            [this] { ui_->mnuMasterSlave->setVisible(!ui_->mnuMasterSlave->isVisible()); });
    connect(ui_->mnuDelete, &QAction::triggered, this, &Ttpform::deleteProfiles);
    connect(ui_->mnuFAQ, &QAction::triggered, this, &Ttpform::openFaq);
    connect(ui_->mnuExit, &QAction::triggered, this, &QWidget::close);
    ui_->mnuExit->setShortcut(QKeySequence::Quit);
    ui_->mnuFAQ->setShortcut(QKeySequence::HelpContents);
    // Entries that stay hidden.
    ui_->mnuMasterSlave->setVisible(SendFlow::masterMenuVisible(app_.settings));
    ui_->mnuSetAnimation->setVisible(false);
    ui_->mnuHelp->menuAction()->setVisible(false);
}

bool Ttpform::showWindow(const char* className, bool modal) {
    QWidget* window = windows_.find(QString::fromLatin1(className));
    if (!window) {
        noticeText("WindowMissing");
        return false;
    }
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && modal) {
        dialog->open();
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Ttpform::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        firstShow();
    }
}

void Ttpform::firstShow() {
    // The message window of the table (created once at start-up), else one of our own.
    warning_ = windows_.get<TfrmMessage>(QStringLiteral("TfrmMessage"));
    if (!warning_)
        warning_ = new TfrmMessage(context_, this);
    connect(warning_, &TfrmMessage::acknowledged, this, [this] { editor_.acknowledgeWarning(); });
    app_.theDateAndTime.buildAllTanswers();
    app_.TextBitmapCounter = -1;
    if (const auto written =
            program::writeBlackBitmap(program::placeholderBitmapPath(app_.programFolder), 1, 1);
        !written)
        notice(errorSentence(app_.messageTexts, written.error()));
    ui_->lblSpeed->setText(QStringLiteral("Defilement"));
    ui_->lblPause->setText(QStringLiteral("Pause"));
    ui_->lblIn->setText(QStringLiteral("Arrivee"));

    const QString caption = toQString(app_.settings.caption());
    ui_->lblProgram->setText(caption);
    setWindowTitle(caption);
    app_.animationCatalogue = animations::initialCatalogue(app_.settings.section("Animination"));

    // Every window of the program takes the stored language's texts at once.
    if (const auto problem =
            context_.languageApplier().applyToAllWindows(toQString(app_.settings.language())))
        notice(toQString(*problem));
    ui_->lblNormal->setText(context_.message("Title_a", ui_->lblNormal->text()));
    ui_->lblSpecial->setText(context_.message("Title_b", ui_->lblSpecial->text()));

    const std::size_t profiles = app::DeviceProfiles(app_.programFolder).list().size();
    if (profiles == 0)
        noticeText("NoSignKnown");
    else
        showStatus([this, profiles] {
            return statusText("SignsKnown", {QString::number(profiles), captionOf(ui_->btn11)});
        });
    cross_->stopAndClear();
    refreshPanel();

    // Menu entries of windows that this build does not have stay visible and disabled.
    const struct {
        QAction* action;
        const char* className;
    } menuWindows[] = {{ui_->BrightMenu, "TfrmNewBright"}, {ui_->HourMenu, "TtimeForm"},
                       {ui_->mnuHistory, "TfrmHistory"},   {ui_->mnuUpgrade, "TfrmUpgrade"},
                       {ui_->TESSMOOR1, "Ttessmoor"},      {ui_->mnuLanguage, "TlanguageForm"},
                       {ui_->TESSMOOR12, "Ttessmoor"},     {ui_->mnuSetAnimation, "TnameForm"},
                       {ui_->mnuDelete, "Tfrmdel"}};
    for (const auto& entry : menuWindows)
        entry.action->setEnabled(windows_.has(QString::fromLatin1(entry.className)));
    ui_->Ajouter->setEnabled(windows_.has(QStringLiteral("TfiletypeForm")));
    ui_->mnuSkin->setEnabled(windows_.has(QStringLiteral("TsknForm")));

    // The animation selection's OK replaced the program's animation rows.
    connect(&flow_->animationDialog(), &TfrmAnimationFlash::animationsApplied, this,
            &Ttpform::animationsApplied, Qt::UniqueConnection);
    // A new language renames the animations of the list.
    if (auto* languages = windows_.get<TlanguageForm>(QStringLiteral("TlanguageForm")))
        connect(languages, &TlanguageForm::languageChosen, this, &Ttpform::reloadAnimationList,
                Qt::UniqueConnection);
    // The contact window's service action: twelve raw sends on the program's link worker,
    // without a sign address and keeping the port as it stands.
    if (auto* contact = windows_.get<Ttessmoor>(QStringLiteral("Ttessmoor")))
        contact->setServiceSender([this](const std::vector<link::Bytes>&) {
            flow_->runJob(services::commandJob(
                              services::linkSetupFrom(app_), "", "service",
                              [](link::CommandSenders& senders) {
                                  return link::runServiceSends(senders) == link::kServiceSendCount;
                              },
                              false),
                          context_.message("Sending", QStringLiteral("Sending...")));
        });

    if (auto* chooser = windows_.get<TfiletypeForm>(QStringLiteral("TfiletypeForm")))
        connect(
            chooser, &TfiletypeForm::rowRequested, this,
            [this](int position, int animationIndex, const QString& picture) {
                if (app_.ActiveProgram < 0)
                    return;
                static const program::TLedProgram kinds[] = {
                    program::TLedProgram::mbtext,        program::TLedProgram::mbtext2,
                    program::TLedProgram::mbAnimination, program::TLedProgram::mbdate,
                    program::TLedProgram::mbtime,        program::TLedProgram::mbtemp};
                if (position == program::chooser_position::kAnimation) {
                    if (!editorSucceeds([&] { return editor_.createAnimationRow(animationIndex); }))
                        return;
                    afterRowCreated(program::TLedProgram::mbAnimination);
                } else if (position >= 0 && position < 6) {
                    kindButton(kinds[position]);
                    return;
                } else {
                    animations::RowFactory factory(app_, editor_.signTypeId());
                    const animations::NewRowRequest request{position, 0, toStdString(picture)};
                    const auto row = editor_.program().isSpecial() ? factory.addlistview3(request)
                                                                   : factory.AddListview1(request);
                    if (!row) {
                        notice(errorSentence(app_.messageTexts, row.error()));
                        return;
                    }
                    if (!*row)
                        return;
                }
                ui_->OK->setEnabled(true);
                refreshLists();
                refreshPanel();
                startRowPreview();
            });
    if (auto* names = windows_.get<TnameForm>(QStringLiteral("TnameForm")))
        if (auto* chooser = windows_.get<TfiletypeForm>(QStringLiteral("TfiletypeForm")))
            connect(names, &TnameForm::namesStored, chooser, &TfiletypeForm::setAnimationNames);
    // The dialogs a send asks.
    flow_->setDialogs(windows_.get<TfrmNewBright>(QStringLiteral("TfrmNewBright")),
                      windows_.get<TtimeForm>(QStringLiteral("TtimeForm")),
                      windows_.get<TnewTime>(QStringLiteral("TnewTime")));
    if (auto* dates = windows_.get<TFDTsel>(QStringLiteral("TFDTsel"))) {
        connect(dates, &TFDTsel::dateWindowChanged, this, [this] { refreshLists(); });
        // The pop-up menu of date windows; held by the window, attached to no control.
        TimeBetwween = new QMenu(this);
        TimeBetwween->setObjectName(QStringLiteral("TimeBetwween"));
        TimeBetwween->addAction(QStringLiteral("Date"), this, [this, dates] {
            dates->setRow(editor_.currentRow());
            dates->open();
        });
        TimeBetwween->addAction(QStringLiteral("Cancle"));
    }
    // A replayed program is shown in its list; the entry's signs are offered to the next
    // sends' device selection until the history window shows again; the replay button starts
    // the send the entry offers.
    if (auto* history = windows_.get<TfrmHistory>(QStringLiteral("TfrmHistory"))) {
        connect(history, &TfrmHistory::programReplayed, this, [this](int program) {
            editor_.selectProgram(program);
            refreshLists();
            refreshPanel();
        });
        connect(history, &TfrmHistory::entryReplayed, this,
                [this](const services::OfferedSend& offer) {
                    flow_->session().offerSigns(offer.signs);
                });
        connect(history, &TfrmHistory::offerWithdrawn, this,
                [this] { flow_->session().withdrawOffer(); });
        connect(history, &TfrmHistory::sendRequested, this, &Ttpform::sendOffered);
    }
    // The upgrade's steps run on the program's link worker, which refuses them while a send
    // runs; a package that hands over to the external upgrader ends the program.
    if (auto* upgrade = windows_.get<TfrmUpgrade>(QStringLiteral("TfrmUpgrade")))
        connect(upgrade, &TfrmUpgrade::quitRequested, this, &QWidget::close);
    if (auto* del = windows_.get<Tfrmdel>(QStringLiteral("Tfrmdel")))
        connect(del, &Tfrmdel::deleteAllRequested, this, [this] {
            flow_->runJob(services::commandJob(
                              services::linkSetupFrom(app_), std::string(link::kBroadcastAddress),
                              "delete-all",
                              [](link::CommandSenders& senders) { return senders.deleteAll(); }),
                          context_.message("Sending", QStringLiteral("Sending...")));
        });
}

void Ttpform::closeEvent(QCloseEvent* event) {
    // While a job runs on the link the user is asked whether to stop it.
    if (!flow_->mayCloseMainWindow()) {
        event->ignore();
        return;
    }
    cross_->stopProgramPreview();
    movie_->stop();
    // The temporary bitmaps of text rows and "1.bmp" go with the run.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(app_.programFolder, error)) {
        std::error_code kindError;
        if (!entry.is_regular_file(kindError))
            continue;
        std::string extension = entry.path().extension().string();
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (extension == ".bmp")
            std::filesystem::remove(entry.path(), kindError);
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Questions and notices

bool Ttpform::ask(const QString& key, const QString& fallback, bool defaultYes) {
    return question_(context_.message(key.toLatin1().constData(), fallback), defaultYes);
}

void Ttpform::inform(const QString& text) {
    notice(text);
    message_(text);
}

void Ttpform::notice(const QString& text) {
    statusSource_ = nullptr;
    status_->setStyleSheet(QString());
    status_->setText(text);
}

void Ttpform::noticeText(const char* key, const QStringList& arguments) {
    showStatus([this, key, arguments] { return statusText(key, arguments); });
}

void Ttpform::showStatus(std::function<QString()> text) {
    statusSource_ = std::move(text);
    status_->setStyleSheet(QString());
    status_->setText(statusSource_());
}

QString Ttpform::statusText(const char* key, const QStringList& arguments) const {
    const auto found = statusTexts_.find(key);
    return withArguments(found == statusTexts_.end() ? QString() : found->second, arguments);
}

void Ttpform::languageApplied() {
    // Each text is read with the one shown so far as its default, so a language without the
    // key keeps the text of the language applied before.
    const app::IniDocument& document = context_.language().document();
    for (const StatusText& text : statusTexts())
        if (const auto value = document.value("NewMessage", text.key); value && !value->empty())
            statusTexts_[text.key] = toQString(*value);
    if (statusSource_)
        status_->setText(statusSource_());
    ui_->lblHint->setText(hintLine());
}

// ---------------------------------------------------------------------------------------------
// Algorithm 1 and 2: starting and opening a program

bool Ttpform::refreshSignChoice() {
    app::DeviceProfiles profiles(app_.programFolder);
    const std::vector<std::string> serials = profiles.list();
    if (serials.empty())
        return false;
    if (serials.size() == 1) {
        selectSingleSign(serials.front(), app_.deviceSelection, app_.sendDatabase);
    } else {
        // The device selection window comes with the send-flow windows; until then the signs
        // marked "using" (or, when none is, the first sign's family) are taken as confirmed.
        app::DeviceSelection selection = app::DeviceSelection::fromProfiles(profiles);
        if (selection.checkedCount() == 0)
            selection.setChecked(0, true);
        for (const Error& problem :
             selection.confirm(profiles, app_.deviceSelection, app_.sendDatabase))
            notice(toQString(i18n::errorText(app_.messageTexts, problem)));
    }
    const int family = app_.deviceSelection.signTypeId;
    reloadAnimationList();
    renderer_.setRestrictedFamilyInUse(program::isRestrictedFamily(family));
    editor_.setSignTypeId(family);
    ui_->btn6->setEnabled(editor_.fiveBySevenOffered());
    return true;
}

void Ttpform::reloadAnimationList() {
    // The names of the list depend on the language: rebuilt for the confirmed sign family.
    const int family = app_.deviceSelection.signTypeId;
    if (family < 0)
        return;
    if (auto listed = GetAnimationList(app_.animationCatalogue, app_.settings, app_.programFolder,
                                       family, app_.deviceSelection.fpPresent);
        !listed)
        notice(errorSentence(app_.messageTexts, listed.error()));
    QStringList names;
    for (int position = 1; position <= app_.animationCatalogue.size(); ++position)
        names << animationLabel(app_.animationCatalogue, position, app_.messageTexts);
    if (auto* chooser = windows_.get<TfiletypeForm>(QStringLiteral("TfiletypeForm")))
        chooser->setAnimationNames(names);
}

void Ttpform::setListControls(int program, bool enabled) {
    QWidget* controls[2][5] = {
        {ui_->listview2, ui_->BitBtn1, ui_->BitBtn2, ui_->Button3, ui_->BitBtn3},
        {ui_->ListView3, ui_->cxButton3, ui_->cxButton2, ui_->cxButton4, ui_->cxButton1}};
    for (QWidget* control : controls[program])
        control->setEnabled(enabled);
}

void Ttpform::startProgram(int program) {
    if (cross_->programPreviewRunning())
        toggleProgramPreview(previewProgram_);
    // A row waiting for OK in the other program goes.
    if (editor_.activeProgram() >= 0 && editor_.activeProgram() != program && editor_.hasPending())
        editor_.program().dropPending();
    editor_.selectProgram(program);
    if (!refreshSignChoice()) {
        noticeText("NoSignKnown");
        return;
    }
    setListControls(program::kNormalProgram, false);
    setListControls(program::kSpecialProgram, false);
    if (editor_.programHasRows(program)) {
        if (ask(QStringLiteral("AskSavetext"),
                QStringLiteral(
                    "The current program will be replaced. Do you want to save it first?"),
                true))
            saveProgram();
        if (editor_.mustClearWithoutAsking(program)) {
            editor_.clearProgram(program);
        } else if (ask(QStringLiteral("DeleteALL"),
                       QStringLiteral("Delete all rows of the program?"), false)) {
            editor_.clearProgram(program);
        } else {
            setListControls(program, true);
            setListControls(1 - program, false);
        }
    }
    editor_.selectProgram(program);
    for (QPushButton* button : {ui_->btn1, ui_->btn2, ui_->btn3, ui_->btn4, ui_->btn5})
        button->setEnabled(true);
    ui_->btnSave->setEnabled(true);
    noticeText(program == program::kSpecialProgram ? "SpecialProgramStarted"
                                                   : "NormalProgramStarted");
    kindButton(program::TLedProgram::mbtext);
}

void Ttpform::openSaved() {
    if (app::DeviceProfiles(app_.programFolder).list().empty()) {
        noticeText("AddSignFirst");
        return;
    }
    // The question window of the table: 0 the normal program, 1 the special one.
    auto* ask = windows_.get<TfrmAskOpen>(QStringLiteral("TfrmAskOpen"));
    const int program = ask ? ask->askActiveProgram() : -1;
    if (program < 0)
        return;
    editor_.selectProgram(program);
    refreshSignChoice();
    const QString file = fileChooser_(false, defaultProjectFolder(program));
    if (!file.isEmpty())
        openProgram(program, file);
}

bool Ttpform::openProgram(int program, const QString& file) {
    if (cross_->programPreviewRunning())
        toggleProgramPreview(previewProgram_);
    if (editor_.activeProgram() >= 0 && editor_.activeProgram() != program && editor_.hasPending())
        editor_.program().dropPending();
    editor_.selectProgram(program);
    if (app_.deviceSelection.signTypeId < 0 && !refreshSignChoice()) {
        noticeText("AddSignFirst");
        return false;
    }
    setListControls(program, true);
    setListControls(1 - program, false);
    {
        // Read the whole file before anything is cleared: a file that cannot be opened leaves
        // the program as it was.
        const std::filesystem::path table(toStdString(file));
        if (auto read = readProject(app_, program::DisplayProgram(program), table); !read) {
            inform(errorSentence(app_.messageTexts, read.error()));
            return false;
        }
        if (editor_.programHasRows(program))
            editor_.clearProgram(program);
        const auto opened = OpenNewDATA(app_, table);
        if (!opened) {
            inform(errorSentence(app_.messageTexts, opened.error()));
            return false;
        }
        app_.displayProgram(program).values.TimeSect = opened->TimeSect;
    }
    refreshBrightness();
    for (QPushButton* button : {ui_->btn1, ui_->btn2, ui_->btn3, ui_->btn4, ui_->btn5})
        button->setEnabled(true);
    ui_->btnSave->setEnabled(true);
    const bool rows = app_.displayProgram(program).committedCount() > 0;
    (program == program::kNormalProgram ? ui_->button6 : ui_->cxButton5)->setEnabled(rows);
    (program == program::kNormalProgram ? ui_->button16 : ui_->cxButton6)->setEnabled(rows);
    (program == program::kNormalProgram ? ui_->cxButton5 : ui_->button6)->setEnabled(false);
    (program == program::kNormalProgram ? ui_->cxButton6 : ui_->button16)->setEnabled(false);
    kindButton(program::TLedProgram::mbAnimination);
    noticeText("ProgramOpened", {QFileInfo(file).fileName(),
                                 QString::number(app_.displayProgram(program).committedCount())});
    return true;
}

QString Ttpform::defaultProjectFolder(int program) const {
    const std::filesystem::path folder =
        app_.programFolder / program::projectFamilyFolder(program, app_.deviceSelection.signTypeId);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return toQString(folder.string());
}

bool Ttpform::saveProgram() {
    if (app_.ActiveProgram < 0 || editor_.program().committedCount() == 0) {
        noticeText("NothingToSave");
        return false;
    }
    QString file = fileChooser_(true, defaultProjectFolder(app_.ActiveProgram));
    if (file.isEmpty())
        return false;
    if (!file.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        file += QStringLiteral(".db");
    program::DisplayProgram& program = editor_.program();
    // The schedule string saved with the program is the one its schedule dialog shows.
    if (program.isSpecial()) {
        schedule::SpecialPeriodsDialogModel periods(app_);
        if (!periods.show())
            program.values.TimeSect = periods.periods().toText();
    } else {
        schedule::OpeningHoursDialogModel hours(app_);
        hours.show();
        program.values.TimeSect = hours.schedule().toText();
    }
    if (auto saved =
            SaveNewDATA(app_, std::filesystem::path(toStdString(file)), editor_.signTypeId());
        !saved) {
        inform(errorSentence(app_.messageTexts, saved.error()));
        return false;
    }
    noticeText("ProgramSaved", {file});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Algorithm 3 and 4: creating and committing rows

void Ttpform::colourKindButton(program::TLedProgram kind) {
    const std::pair<QPushButton*, program::TLedProgram> buttons[] = {
        {ui_->btn1, program::TLedProgram::mbAnimination},
        {ui_->btn2, program::TLedProgram::mbtime},
        {ui_->btn3, program::TLedProgram::mbdate},
        {ui_->btn4, program::TLedProgram::mbtemp},
        {ui_->btn5, program::TLedProgram::mbtext},
        {ui_->btn6, program::TLedProgram::mbtext2}};
    for (const auto& [button, buttonKind] : buttons)
        button->setStyleSheet(buttonKind == kind ? kChosenKindStyle : QString());
}

bool Ttpform::editorSucceeds(const std::function<bool()>& edit) {
    // The editor writes the row's bitmaps into the program folder; a full disk or a read-only
    // folder ends the edit with its message instead of leaving the window.
    try {
        return edit();
    } catch (const ErrorException& e) {
        notice(errorSentence(app_.messageTexts, e.error()));
        return false;
    } catch (const std::runtime_error& e) {
        notice(toQString(e.what()));
        return false;
    }
}

void Ttpform::kindButton(program::TLedProgram kind) {
    if (cross_->programPreviewRunning())
        return;
    colourKindButton(kind);
    if (!editorSucceeds([&] { return editor_.createRow(kind); }))
        return;
    afterRowCreated(kind);
}

void Ttpform::afterRowCreated(program::TLedProgram kind) {
    ui_->OK->setEnabled(true);
    if (kind == program::TLedProgram::mbtext && ui_->cbb1->count() == 3) {
        const animations::AnimationLanguageTexts texts(app_.programFolder,
                                                       app_.settings.language());
        ui_->cbb1->addItem(toQString(texts.outlineSizeCaption()));
    }
    if (kind == program::TLedProgram::mbAnimination) {
        updating_ = true;
        ui_->lst1->clear();
        for (int position = 1; position <= app_.animationCatalogue.size(); ++position)
            ui_->lst1->addItem(
                animationLabel(app_.animationCatalogue, position, app_.messageTexts));
        ui_->lst1->setCurrentRow(0);
        updating_ = false;
    }
    refreshLists();
    refreshPanel();
    startRowPreview();
    if (kind == program::TLedProgram::mbtext) {
        ui_->Memo2->setFocus();
        ui_->Memo2->selectAll();
    } else if (kind == program::TLedProgram::mbtext2) {
        ui_->edt5->setFocus();
    }
}

void Ttpform::commitRow() {
    const int program = app_.ActiveProgram;
    if (program < 0 || !editor_.commit())
        return;
    setListControls(program, true);
    setListControls(1 - program, false);
    ui_->OK->setEnabled(false);
    showProgramChanged(program, true);
    listOf(program)->setFocus();
}

void Ttpform::showProgramChanged(int program, bool sendable) {
    // Only the edited program can be sent or previewed; the other one waits for its own edit.
    const bool normal = program == program::kNormalProgram;
    (normal ? ui_->button6 : ui_->cxButton5)->setEnabled(sendable);
    (normal ? ui_->button16 : ui_->cxButton6)->setEnabled(sendable);
    (normal ? ui_->cxButton5 : ui_->button6)->setEnabled(false);
    (normal ? ui_->cxButton6 : ui_->button16)->setEnabled(false);
    refreshBrightness();
    refreshLists();
    refreshPanel();
    startRowPreview();
}

// ---------------------------------------------------------------------------------------------
// Algorithm 5, 7, 8, 9: selecting, moving and deleting

QListWidget* Ttpform::listOf(int program) const {
    return program == program::kSpecialProgram ? ui_->ListView3 : ui_->listview2;
}

int Ttpform::programOfList(QObject* list) const {
    if (list == ui_->listview2 || list == ui_->listview2->viewport())
        return program::kNormalProgram;
    if (list == ui_->ListView3 || list == ui_->ListView3->viewport())
        return program::kSpecialProgram;
    return -1;
}

void Ttpform::selectRowOf(int program, int index) {
    if (editor_.activeProgram() != program) {
        if (editor_.hasPending())
            editor_.program().dropPending();
        editor_.selectProgram(program);
    }
    const bool hadPending = editor_.hasPending();
    if (!editor_.selectRow(index))
        return;
    if (hadPending)
        ui_->OK->setEnabled(false);
    colourKindButton(editor_.currentKind());
    refreshLists();
    refreshPanel();
    startRowPreview();
}

void Ttpform::moveRow(int program, int direction) {
    if (editor_.activeProgram() != program || !editor_.moveCurrentRow(direction))
        return;
    refreshLists();
    refreshPanel();
}

void Ttpform::deleteRow(int program) {
    if (app_.displayProgram(program).committedCount() == 0)
        return;
    if (editor_.activeProgram() != program || editor_.currentRow() < 0 ||
        editor_.currentRow() >= app_.displayProgram(program).committedCount()) {
        // A pending row is not a selection in the list.
        if (editor_.activeProgram() == program && editor_.hasPending()) {
            editor_.program().dropPending();
            ui_->OK->setEnabled(false);
        }
        inform(context_.message("selectAfun", QStringLiteral("Select a row first.")));
        return;
    }
    if (editor_.hasPending())
        ui_->OK->setEnabled(false);
    editor_.deleteCurrentRow();
    if (app_.displayProgram(program).committedCount() == 0) {
        setListControls(program, true);
        listOf(program)->setEnabled(false);
        (program == program::kNormalProgram ? ui_->button6 : ui_->cxButton5)->setEnabled(false);
        (program == program::kNormalProgram ? ui_->button16 : ui_->cxButton6)->setEnabled(false);
    }
    refreshLists();
    refreshPanel();
    startRowPreview();
}

void Ttpform::deleteAllRows(int program) {
    if (editor_.activeProgram() != program)
        return;
    if (!ask(QStringLiteral("DeleteALL"), QStringLiteral("Delete all rows of the program?"), false))
        return;
    if (cross_->programPreviewRunning())
        toggleProgramPreview(previewProgram_);
    editor_.deleteAll();
    (program == program::kNormalProgram ? ui_->button6 : ui_->cxButton5)->setEnabled(false);
    (program == program::kNormalProgram ? ui_->button16 : ui_->cxButton6)->setEnabled(false);
    listOf(program)->setEnabled(false);
    colourKindButton(program::TLedProgram::mbAnimination);
    afterRowCreated(program::TLedProgram::mbAnimination);
}

// ---------------------------------------------------------------------------------------------
// Showing the editor's state

void Ttpform::refreshLists() {
    updating_ = true;
    for (int program : {program::kNormalProgram, program::kSpecialProgram}) {
        QListWidget* list = listOf(program);
        const program::DisplayProgram& p = app_.displayProgram(program);
        list->clear();
        int index = 0;
        for (const program::ProgramListItem& item : p.visibleItems()) {
            QString caption = toQString(item.caption);
            // An animation without a name in the language file is shown by its number.
            const program::DisplayItem& columns = p.rows[static_cast<std::size_t>(index++)];
            if (caption.endsWith(QLatin1Char(':')) && program::isAnimationCode(columns.nameint))
                caption +=
                    animationLabel(app_.animationCatalogue, columns.nameint, app_.messageTexts);
            auto* row = new QListWidgetItem(caption, list);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
        }
        if (program == app_.ActiveProgram && editor_.currentRow() >= 0 &&
            editor_.currentRow() < p.committedCount())
            list->setCurrentRow(editor_.currentRow());
        else
            list->setCurrentRow(-1);
    }
    updating_ = false;
}

void Ttpform::fillEffectList(const animations::PropertyPanel& panel) {
    ui_->lst2->clear();
    for (int n = 1; n <= panel.effectEntries; ++n)
        ui_->lst2->addItem(toQString(app_.settings.effectName(n, app::EffectList::Entry)));
    ui_->lst2->setCurrentIndex(panel.effectPosition);
}

// The hint line under the properties: what to press next.
QString Ttpform::hintLine() const {
    if (app_.ActiveProgram < 0)
        return statusText("HintStart",
                          {captionOf(ui_->btn11), captionOf(ui_->btn12), captionOf(ui_->btn13)});
    return editor_.hasPending() ? statusText("HintPressOk") : QString();
}

void Ttpform::refreshPanel() {
    updating_ = true;
    const bool hasRow = app_.ActiveProgram >= 0 && editor_.currentRow() >= 0 &&
                        editor_.currentRow() < editor_.program().workingCount();
    ui_->grpProperties->setEnabled(hasRow);
    ui_->lblHint->setText(hintLine());
    const animations::PropertyPanel panel = editor_.panel();
    const bool text = hasRow && panel.kind == program::TLedProgram::mbtext;
    const bool lines = hasRow && panel.lineEditors;
    const bool animation = hasRow && panel.kind == program::TLedProgram::mbAnimination;

    QString caption =
        hasRow ? toQString(editor_.program().item(editor_.currentRow()).caption) : QString();
    // Date, time and temperature rows show a sample of what the cross will show.
    if (hasRow && panel.kind == program::TLedProgram::mbdate) {
        const app::LocalTime now = app_.clock.localNow();
        caption = toQString(animations::todayDateSample(now.year, now.month, now.day));
    } else if (hasRow && panel.kind == program::TLedProgram::mbtime) {
        caption = QStringLiteral("12:30");
    } else if (hasRow && panel.kind == program::TLedProgram::mbtemp) {
        caption = QStringLiteral("25°C ");
    }
    ui_->memo1->setText(caption);
    ui_->lblRow->setVisible(!text && !lines);
    ui_->memo1->setVisible(!text && !lines);
    ui_->lblText->setVisible(text || !hasRow);
    ui_->pnlText->setVisible(text || !hasRow);
    ui_->lblLines->setVisible(lines);
    ui_->pnlLines->setVisible(lines);
    ui_->lblAnimations->setVisible(animation);
    ui_->lst1->setVisible(animation);
    ui_->lblSize->setVisible(hasRow && panel.sizeButtons);
    ui_->pnlSize->setVisible(hasRow && panel.sizeButtons);
    ui_->lblIn->setVisible(!animation);
    ui_->lst2->setVisible(!animation);
    ui_->rg1->setVisible(panel.staticOffered || !hasRow);
    ui_->rg2->setVisible(panel.crossOffered || !hasRow);
    ui_->cxrdgrp1->setVisible(panel.inverseOffered || !hasRow);

    if (hasRow) {
        const program::DisplayItem& item = editor_.currentItem();
        if (text) {
            const QString current = ui_->Memo2->toPlainText();
            if (current != toQString(item.datastring)) {
                ui_->Memo2->blockSignals(true);
                ui_->Memo2->setPlainText(toQString(item.datastring));
                QTextCursor cursor = ui_->Memo2->textCursor();
                cursor.movePosition(QTextCursor::End);
                ui_->Memo2->setTextCursor(cursor);
                ui_->Memo2->blockSignals(false);
            }
            QFont font = ui_->Memo2->font();
            // The editor shows the row's size (the outline size 17 as 16).
            font.setPixelSize(std::max(9, std::min<int>(item.fontsize, 16)) + 4);
            font.setBold(panel.kind == program::TLedProgram::mbtext && editor_.style().bold);
            font.setItalic(editor_.style().italic);
            font.setUnderline(editor_.style().underline);
            ui_->Memo2->setFont(font);
            ui_->Button4->setChecked(editor_.style().bold);
            ui_->Button10->setChecked(editor_.style().italic);
            ui_->Button11->setChecked(editor_.style().underline);
            ui_->cbb1->setCurrentIndex(panel.textSizeEntry);
        }
        if (lines) {
            const QString all = toQString(item.datastring);
            const QStringList parts = all.split(QLatin1Char('\n'));
            const QString first = parts.value(0).trimmed();
            const QString second = parts.value(1).trimmed();
            if (ui_->edt5->text() != first && !ui_->edt5->hasFocus())
                ui_->edt5->setText(first);
            if (ui_->edt6->text() != second && !ui_->edt6->hasFocus())
                ui_->edt6->setText(second);
        }
        const std::pair<QToolButton*, program::ClockSize> sizes[] = {
            {ui_->Button7, program::ClockSize::Small},
            {ui_->Button8, program::ClockSize::Medium},
            {ui_->Button9, program::ClockSize::Large}};
        for (const auto& [button, size] : sizes)
            button->setStyleSheet(panel.clockSize == size ? kChosenSizeStyle : QString());
        if (animation) {
            const int position = item.nameint - 1;
            if (position >= 0 && position < ui_->lst1->count())
                ui_->lst1->setCurrentRow(position);
            if (ui_->lst1->count() == 0)
                for (int p = 1; p <= app_.animationCatalogue.size(); ++p)
                    ui_->lst1->addItem(
                        animationLabel(app_.animationCatalogue, p, app_.messageTexts));
        }
    }
    // A text row without text offers its other properties only once something is typed.
    const bool filled = !text || !QString::fromStdString(panel.text).trimmed().isEmpty();
    fillEffectList(panel);
    ui_->lst2->setEnabled(panel.effectEnabled && filled);
    ui_->inTb->setValue(panel.speedPosition);
    ui_->inTb->setEnabled(panel.speedEnabled && filled);
    ui_->lblSpeed->setEnabled(panel.speedEnabled && filled);
    ui_->stoptb->setValue(panel.pausePosition);
    ui_->stoptb->setEnabled(panel.pauseEnabled && filled);
    ui_->lblPause->setEnabled(panel.pauseEnabled && filled);
    ui_->pnlOptions->setEnabled(filled);
    (panel.isStatic ? ui_->rg1Yes : ui_->rg1No)->setChecked(true);
    (panel.cross ? ui_->rg2Yes : ui_->rg2No)->setChecked(true);
    (panel.inverse ? ui_->cxrdgrp1Yes : ui_->cxrdgrp1No)->setChecked(true);
    updating_ = false;
}

void Ttpform::startRowPreview() {
    movie_->stop();
    ui_->imgGif->setVisible(false);
    cross_->stopAndClear();
    if (app_.ActiveProgram < 0 || editor_.currentRow() < 0 ||
        editor_.currentRow() >= editor_.program().workingCount())
        return;
    const program::DisplayItem& row = editor_.currentItem();
    render::PreviewEngine& engine = cross_->engine();
    engine.setInverse((row.fontbold & 0x10) != 0);
    engine.setCrossOption((row.showlab & 0x0F) == 1);
    auto ld0 = [&]() -> std::optional<render::Bitmap> {
        const std::filesystem::path base = absoluteIn(app_.programFolder, row.dirstr);
        auto read = render::readBmpFile(program::variantBitmapPath(base.string(), "LD0"));
        if (!read)
            return std::nullopt; // not rendered yet, or unreadable: the cross stays as it is
        return std::move(read).value();
    };
    switch (editor_.currentKind()) {
    case program::TLedProgram::mbtext:
        if (const auto bitmap = ld0())
            engine.startTextRowPreview(*bitmap, row.inmodeint, row.inspeed, row.stoptime);
        break;
    case program::TLedProgram::mbtext2:
        if (const auto bitmap = ld0())
            engine.showBitmap(*bitmap, row.inmodeint, row.inspeed, row.stoptime);
        break;
    case program::TLedProgram::mbdate:
    case program::TLedProgram::mbtime:
    case program::TLedProgram::mbtemp: {
        const render::ClockFrameKind kind = editor_.currentKind() == program::TLedProgram::mbdate
                                                ? render::ClockFrameKind::Date
                                            : editor_.currentKind() == program::TLedProgram::mbtime
                                                ? render::ClockFrameKind::Time
                                                : render::ClockFrameKind::Temperature;
        engine.startClockFramePreview(kind, row.showlab_1, row.inmodeint, row.inspeed, row.stoptime,
                                      row.Check_BB == 1, render::localeDateSeparator());
        break;
    }
    case program::TLedProgram::mbAnimination: {
        ui_->imgGif->setVisible(true);
        const auto relative = animationPreviewPath(app_.animationCatalogue, row.nameint,
                                                   row.Check_BB == 1, app_.settings.language());
        const std::filesystem::path file =
            relative ? app_.programFolder / *relative : std::filesystem::path();
        std::error_code error;
        if (!file.empty() && std::filesystem::is_regular_file(file, error)) {
            movie_->setFileName(toQString(file.string()));
            movie_->setSpeed(render::gifSpeedPercent(row.inspeed));
            movie_->setCacheMode(QMovie::CacheAll);
            ui_->imgGif->setMovie(movie_);
            movie_->start();
        } else {
            // A missing preview shows an empty frame.
            ui_->imgGif->clear();
        }
        break;
    }
    }
    if (cross_->programPreviewRunning())
        engine.setRowDisplayPause(row.stoptime);
    cross_->kick();
}

// ---------------------------------------------------------------------------------------------
// Text entry

void Ttpform::textChanged() {
    if (updating_ || app_.ActiveProgram < 0 ||
        editor_.currentKind() != program::TLedProgram::mbtext)
        return;
    const QString typed = ui_->Memo2->toPlainText();
    animations::TextEntry entry;
    try {
        entry = editor_.setText(toStdString(typed));
    } catch (const ErrorException& e) {
        notice(errorSentence(app_.messageTexts, e.error()));
        return;
    } catch (const std::runtime_error& e) {
        notice(toQString(e.what()));
        return;
    }
    if (entry.status == animations::TextEntryStatus::Refused ||
        entry.status == animations::TextEntryStatus::CutToField)
        notice(toQString(i18n::errorText(app_.messageTexts, entry.problem)));
    else if (entry && toQString(editor_.currentItem().datastring) != typed)
        noticeText("TextShortened", {toQString(editor_.currentItem().datastring)});
    refreshPanel();
    startRowPreview();
}

void Ttpform::linesChanged() {
    if (updating_ || app_.ActiveProgram < 0 ||
        editor_.currentKind() != program::TLedProgram::mbtext2)
        return;
    try {
        editor_.setFiveBySevenLines(toStdString(ui_->edt5->text()), toStdString(ui_->edt6->text()));
    } catch (const ErrorException& e) {
        notice(errorSentence(app_.messageTexts, e.error()));
        return;
    } catch (const std::runtime_error& e) {
        notice(toQString(e.what()));
        return;
    }
    refreshPanel();
    startRowPreview();
}

bool Ttpform::fiveBySevenKey(QObject* watched, QKeyEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    const bool first = watched == ui_->edt5;
    const int key = event->key();
    if (first && (key == Qt::Key_Return || key == Qt::Key_Enter ||
                  (key == Qt::Key_Right && line->cursorPosition() == line->text().size()))) {
        ui_->edt6->setFocus();
        if (key == Qt::Key_Right)
            ui_->edt6->setCursorPosition(0);
        return true;
    }
    if (first && key == Qt::Key_Down) {
        const int column = line->cursorPosition();
        ui_->edt6->setFocus();
        ui_->edt6->setCursorPosition(ui_->edt6->text().size() >= column ? column : 0);
        return true;
    }
    if (!first && key == Qt::Key_Left && line->cursorPosition() == 0) {
        ui_->edt5->setFocus();
        ui_->edt5->end(false);
        return true;
    }
    if (!first && key == Qt::Key_Up) {
        const int column = line->cursorPosition();
        ui_->edt5->setFocus();
        ui_->edt5->setCursorPosition(ui_->edt5->text().size() >= column ? column : 0);
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // navigation and other keys without text
    for (const QChar c : text)
        if (c.unicode() > 0x7F ||
            !animations::isFiveBySevenCharacter(static_cast<char>(c.unicode())))
            return true; // dropped
    return false;
}

bool Ttpform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->btn1 && ui_->btn1->isEnabled()) {
        // The user's press (left button, or Space / Enter from the keyboard) opens the
        // animation selection.
        const bool mouse = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        bool key = false;
        if (event->type() == QEvent::KeyPress) {
            const int code = static_cast<QKeyEvent*>(event)->key();
            key = code == Qt::Key_Space || code == Qt::Key_Return || code == Qt::Key_Enter;
        }
        if (mouse || key) {
            openAnimationDialog();
            return true;
        }
    }
    if ((watched == ui_->edt5 || watched == ui_->edt6) && event->type() == QEvent::KeyPress)
        return fiveBySevenKey(watched, static_cast<QKeyEvent*>(event));
    const int program = programOfList(watched);
    if (program >= 0) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Delete) {
                deleteRow(program);
                return true;
            }
            if (key->key() == Qt::Key_Control && program == program::kNormalProgram) {
                Ctrlpress = true;
                Ctrlindex = ui_->listview2->currentRow();
            }
        } else if (event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
                Ctrlpress = false;
                Ctrlindex = -1;
            }
        } else if (event->type() == QEvent::MouseButtonPress &&
                   program == program::kNormalProgram && watched == ui_->listview2->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int target = ui_->listview2->indexAt(mouse->position().toPoint()).row();
            if (Ctrlpress && Ctrlindex >= 0 && target >= 0 && target != Ctrlindex) {
                if (editor_.copyDateWindow(Ctrlindex, target))
                    refreshLists();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Program preview

void Ttpform::toggleProgramPreview(int program) {
    QPushButton* button = program == program::kNormalProgram ? ui_->button16 : ui_->cxButton6;
    if (cross_->programPreviewRunning()) {
        cross_->stopProgramPreview();
        previewProgram_ = -1;
        ui_->grpProperties->setVisible(true);
        ui_->OK->setVisible(true);
        for (QPushButton* b : {ui_->button16, ui_->cxButton6})
            b->setText(context_.message("StartPreview", QStringLiteral("PREVIEW")));
        startRowPreview();
        return;
    }
    if (app_.displayProgram(program).committedCount() == 0)
        return;
    previewProgram_ = program;
    ui_->grpProperties->setVisible(false);
    ui_->OK->setVisible(false);
    button->setText(context_.message("StopPreview", QStringLiteral("STOP")));
    cross_->stopAndClear();
    cross_->startProgramPreview([this] {
        // Called from inside an engine tick: show the next row once the tick is over.
        QTimer::singleShot(0, this, &Ttpform::showNextPreviewRow);
    });
    selectRowOf(program, 0);
}

void Ttpform::showNextPreviewRow() {
    if (!cross_->programPreviewRunning() || previewProgram_ < 0)
        return;
    const int count = app_.displayProgram(previewProgram_).committedCount();
    if (count == 0)
        return;
    const int next = editor_.currentRow() + 1 >= count ? 0 : editor_.currentRow() + 1;
    selectRowOf(previewProgram_, next);
}

// ---------------------------------------------------------------------------------------------
// Brightness quick buttons (the hidden panel)

void Ttpform::applyQuickBrightness(int buttonIndex) {
    if (app_.ActiveProgram < 0)
        return;
    // Through the brightness settings window when it is there, so its radio buttons follow.
    auto* brightform = windows_.get<Tbrightform>(QStringLiteral("Tbrightform"));
    const schedule::QuickBrightnessResult result =
        brightform ? brightform->applyQuickButton(buttonIndex)
                   : applyQuickBrightnessButton(brightness_, app_.settings, app_.ActiveProgram,
                                                buttonIndex);
    if (result.writeError)
        notice(errorSentence(app_.messageTexts, *result.writeError));
    markBrightness(result.markedIndex);
}

void Ttpform::refreshBrightness() {
    // Load profile, through the brightness settings window when it is there.
    if (auto* brightform = windows_.get<Tbrightform>(QStringLiteral("Tbrightform"))) {
        markBrightness(brightnessLevelIndex(brightform->loadProfile()));
        return;
    }
    brightness_.loadProfile(app_.settings, app_.ActiveProgram);
    markBrightness(brightnessLevelIndex(brightness_.loadedProfile()));
}

void Ttpform::markBrightness(int levelIndex) {
    QToolButton* buttons[] = {ui_->btnBrightAuto, ui_->btnBrightLow, ui_->btnBrightNormal,
                              ui_->btnBrightHigh};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setStyleSheet(i == levelIndex ? kChosenBrightnessStyle : QString());
}

// ---------------------------------------------------------------------------------------------
// Menu entries handled here

void Ttpform::openFaq() {
    const std::string language = app_.settings.language();
    const auto relative = app::faqDocumentPath(language);
    if (!relative) {
        noticeText("NoFaqForLanguage", {toQString(language)});
        return;
    }
    const std::filesystem::path file = app_.programFolder / *relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        noticeText("FaqMissing",
                   {toQString(file.string()), toQString(app_.programFolder.string())});
        message_(status_->text());
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(file.string()))))
        noticeText("NoPdfViewer", {toQString(file.string())});
}

void Ttpform::openAnimationDialog() {
    const int program = app_.ActiveProgram;
    if (program < 0)
        return;
    TfrmAnimationFlash& dialog = flow_->animationDialog();
    dialog.prepare(program, editor_);
    dialog.move(geometry().center() - dialog.rect().center());
    dialog.open();
}

void Ttpform::animationsApplied(int program, int, bool anyChecked) {
    // The animation rows were replaced: the program's list shows them, the pending row is gone.
    ui_->OK->setEnabled(false);
    const bool rows = app_.displayProgram(program).committedCount() > 0;
    if (anyChecked) {
        setListControls(program, true);
        setListControls(1 - program, false);
    }
    showProgramChanged(program, rows);
    if (anyChecked)
        listOf(program)->setFocus();
}

void Ttpform::deleteProfiles() {
    showWindow("Tfrmdel", false);
}

// ---------------------------------------------------------------------------------------------
// Sending

void Ttpform::sendActive(app::SendJobKind kind) {
    if (flow_->busy()) {
        noticeText("SendRunning");
        return;
    }
    const int program = app_.ActiveProgram < 0 ? program::kNormalProgram : app_.ActiveProgram;
    if (app::DeviceProfiles(app_.programFolder).list().empty()) {
        noticeText("AddSignFirst");
        return;
    }
    if (kind == app::SendJobKind::Full && app_.displayProgram(program).committedCount() == 0) {
        noticeText("NothingToSend");
        return;
    }
    // The whole flow: device selection when needed, the questions, detection, the progress
    // window; the job records the history entry.
    if (kind == app::SendJobKind::Full)
        flow_->startProgramSend(program == program::kSpecialProgram);
    else
        flow_->startKindSend(kind);
}

void Ttpform::openKindSend(app::SendJobKind kind) {
    if (!flow_->openKindDialog(kind, [this, kind] { sendActive(kind); }))
        noticeText("WindowMissing");
}

void Ttpform::sendOffered(const services::OfferedSend& offer) {
    // As the entry's menu item or send button does.
    switch (offer.kind) {
    case app::SendJobKind::Clock:
        flow_->startKindSend(app::SendJobKind::Clock);
        break;
    case app::SendJobKind::Brightness:
    case app::SendJobKind::Schedule:
        openKindSend(offer.kind);
        break;
    case app::SendJobKind::Full:
        editor_.selectProgram(offer.specialProgram ? program::kSpecialProgram
                                                   : program::kNormalProgram);
        sendActive(app::SendJobKind::Full);
        break;
    }
}

void Ttpform::handleShellMessage(const QString& text) {
    // The history window carries the messages out and says what it did.
    auto* history = windows_.get<TfrmHistory>(QStringLiteral("TfrmHistory"));
    if (!history) {
        emit shellMessageHandled(text,
                                 app::shellActionOf(toStdString(text)) == app::ShellAction::Ignore
                                     ? QStringLiteral("ignored")
                                     : QStringLiteral("no history window"));
        return;
    }
    emit shellMessageHandled(text,
                             history->handleShellMessage(text).value_or(QStringLiteral("ignored")));
}

} // namespace halvane::gui
