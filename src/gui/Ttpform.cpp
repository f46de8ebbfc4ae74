/*
 * Builds and wires the main window. The constructor reads the start-up settings and then, in a
 * fixed order, creates the views, the send flow, the status bar, the timers and the default
 * question, message and file handlers, and connects the view signals, shortcuts and menu actions.
 * Problems reported by the views go to notice or inform, program work goes to ProgramEditing and
 * ProgramLifecycle, and every send goes through SendFlow. The first show links the windows of the
 * Windows table, applies the stored language and fills the status line. Closing asks the flow
 * whether a running job allows it, then stops the previews and removes the run bitmaps.
 */
#include "gui/Ttpform.h"

#include "ui_Ttpform.h"

#include "gui/CrossPreview.h"
#include "gui/TfrmMessage.h"
#include "gui/Tfrmdel.h"
#include "gui/WindowTable.h"
#include "gui/history/TfrmHistory.h"
#include "gui/language/LanguageApplier.h"
#include "gui/language/TlanguageForm.h"
#include "gui/main/CrossPreviewView.h"
#include "gui/main/FaqDocument.h"
#include "gui/main/ProgramEditing.h"
#include "gui/main/ProgramLifecycle.h"
#include "gui/main/ProgramListView.h"
#include "gui/main/RowPropertiesPanel.h"
#include "gui/main/SendStatusBar.h"
#include "gui/main/StartArea.h"
#include "gui/periphery/Ttessmoor.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/schedule/TnewTime.h"
#include "gui/schedule/TtimeForm.h"
#include "gui/sendflow/FlowTexts.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/sendflow/TfrmAnimationFlash.h"
#include "gui/upgrade/TfrmUpgrade.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/app/DeviceProfiles.h"
#include "core/app/ShellMessages.h"
#include "core/link/CommandFrame.h"
#include "core/link/ServiceSends.h"
#include "core/program/TextBitmapFiles.h"
#include "core/services/LinkConnection.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>

namespace halvane::gui {

// Members are initialised in the header's declaration order, which puts renderer_ before editor_.
// The editor is handed the renderer, so declaring editor_ first would give it a renderer that is
// not yet constructed.
Ttpform::Ttpform(GuiContext& context, Windows& windows, QWidget* parent)
    : QMainWindow(parent), context_(context), app_(context.app()), windows_(windows),
      ui_(std::make_unique<Ui::tpform>()), renderer_(app_.programFolder), editor_(app_, renderer_) {
    // Must come first: buildViews places its views into ui_->Area_A, Area_B, Area_C and their
    // layouts.
    ui_->setupUi(this);
    // A blank title until firstShow replaces it with the caption from the settings.
    setWindowTitle(QStringLiteral(" "));

    // Main window creation: start-up state and the settings it reads and writes.
    app_.ActiveProgram = -1;
    // Together with ActiveProgram above, -1 means nothing is chosen yet. hintLine,
    // openAnimationDialog and sendActive treat ActiveProgram < 0 as no program started, and
    // sendActive then falls back to the normal program.
    app_.deviceSelection.signTypeId = -1;
    // Port 1 is used when [system] commport is missing.
    portNumber_ = app_.settings.getInt("system", "commport", 1);
    app_.settings.getInt("system", "font", 0);
    app_.settings.getInt("system", "style", 0);
    app_.settings.getInt("system", "Aministrator", 0);
    // The renderer loads "aa.ttf" of the program folder directly: no font is installed.
    (void)app_.settings.setInt("system", "font", 1);
    (void)app_.settings.setInt("system", "Aministrator", 1);
    app_.theDateAndTime.Ctimeflag = 1;

    // The order matters. createSendFlow must run before buildStatusBar, which dereferences flow_.
    // buildViews must run before startTimers, which connects to properties_, and before the wiring
    // steps, which need editing_ and lifecycle_.
    buildViews();
    createSendFlow();
    buildStatusBar();
    startTimers();
    setDefaultHandlers();
    wireViews();
    wireShortcuts();
    wireMenu();
    // No program is being edited yet: its lists and their buttons wait for a start.
    editing_->setListControls(program::kNormalProgram, false);
    editing_->setListControls(program::kSpecialProgram, false);
}

Ttpform::~Ttpform() = default;

const std::optional<std::string>& Ttpform::upgraderPackage() const {
    return app_.upgraderPackage;
}

QProgressBar* Ttpform::sendProgress() const {
    return sendStatus_->progress();
}

CrossPreview* Ttpform::cross() const {
    return crossView_->cross();
}

// ---------------------------------------------------------------------------------------------
// Building the window

void Ttpform::buildViews() {
    // Each view is parented to its area and then put into that area's layout.
    startArea_ = new StartArea(context_, windows_, ui_->Area_A);
    ui_->startLayout->addWidget(startArea_);
    crossView_ = new CrossPreviewView(app_, ui_->Area_B);
    properties_ = new RowPropertiesPanel(context_, editor_, ui_->Area_B);
    ui_->editLayout->addWidget(crossView_, 1);
    ui_->editLayout->addWidget(properties_, 0);
    // The hint source is a function, so the hint reflects ActiveProgram and pending rows at the
    // moment it is read.
    properties_->setHintSource([this] { return hintLine(); });
    // The program number is the index into the two-slot lists_ array and the insert position in
    // listsLayout. Both programs must therefore be 0 or 1.
    for (int program : {program::kNormalProgram, program::kSpecialProgram}) {
        lists_[static_cast<std::size_t>(program)] = new ProgramListView(program, ui_->Area_C);
        // Stretch 3 for the normal list against 2 for the special one, so spare space is shared
        // 3:2.
        ui_->listsLayout->insertWidget(program, lists_[static_cast<std::size_t>(program)],
                                       program == program::kNormalProgram ? 3 : 2);
    }
    // Runs after the views exist, because it finds widgets by object name among all descendants,
    // the views' own children included.
    orderTabs();
    // ProgramEditing asks its questions through ask, which looks up a message key and uses the
    // fallback text when the key has no text.
    editing_ = new ProgramEditing(
        context_, editor_, {startArea_, crossView_, properties_, lists_},
        [this](const char* key, const QString& fallback, bool yes) {
            return ask(QString::fromLatin1(key), fallback, yes);
        },
        this);
    // Every callback reaches the window's handler at call time. A question handler or file chooser
    // installed later through the setters is therefore used by the lifecycle as well.
    lifecycle_ = new ProgramLifecycle(
        context_, windows_, editor_, renderer_, *editing_, *startArea_,
        {[this](const char* key, const QString& fallback, bool yes) {
             return ask(QString::fromLatin1(key), fallback, yes);
         },
         [this](const char* key, const QStringList& arguments) {
             statusLine_->noticeText(key, arguments);
         },
         [this](bool save, const QString& folder) { return fileChooser_(save, folder); }},
        this);
}

void Ttpform::orderTabs() {
    // From the start area through the row's properties to the lists, then saving and help.
    static const char* const kOrder[] = {
        "btn11",     "btn12",     "btn13",     "btn5",        "btn6",       "btn1",
        "btn2",      "btn3",      "btn4",      "Memo2",       "Button4",    "Button10",
        "Button11",  "cbb1",      "edt5",      "edt6",        "lst1",       "Button7",
        "Button8",   "Button9",   "lst2",      "inTb",        "stoptb",     "rg1Yes",
        "rg1No",     "rg2Yes",    "rg2No",     "cxrdgrp1Yes", "cxrdgrp1No", "OK",
        "listview2", "BitBtn1",   "BitBtn2",   "Button3",     "BitBtn3",    "button16",
        "button6",   "ListView3", "cxButton3", "cxButton2",   "cxButton4",  "cxButton1",
        "cxButton6", "cxButton5", "btnSave",   "btn14"};
    QWidget* previous = nullptr;
    // Each name found is chained after the last name found. A missing name is skipped without
    // breaking the chain: if "btn5" does not exist, "btn13" leads straight to "btn6".
    for (const char* name : kOrder) {
        // findChild searches recursively. If two widgets share a name, the first one found takes
        // the place in the order.
        auto* widget = findChild<QWidget*>(QString::fromLatin1(name));
        if (previous && widget)
            QWidget::setTabOrder(previous, widget);
        if (widget)
            previous = widget;
    }
}

void Ttpform::buildStatusBar() {
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    // The status and hint lines show texts of statusTexts(), not texts of their own: the
    // language is put on them by key (languageApplied), not as controls.
    status_->setProperty("halvaneKind", QStringLiteral("Other"));
    // StatusLine wraps the label. It has to exist before SendStatusBar, which is given it, and
    // before any notice.
    statusLine_ = std::make_unique<StatusLine>(status_);
    connect(&context_.languageApplier(), &LanguageApplier::languageApplied, this,
            &Ttpform::languageApplied);
    // Stretch 1 lets the status label take the spare width of the status bar.
    statusBar()->addWidget(status_, 1);
    sendStatus_ = new SendStatusBar(context_, *statusBar(), *status_, *statusLine_, this);
    // Needs flow_, which createSendFlow creates before buildStatusBar runs.
    sendStatus_->follow(*flow_);
    // Signal-to-signal: the window re-emits the bar's sendFinished as its own.
    connect(sendStatus_, &SendStatusBar::sendFinished, this, &Ttpform::sendFinished);
}

void Ttpform::startTimers() {
    Timer1.setInterval(50);
    Timer2.setInterval(20);
    // Single shot, 4.5 s after construction, because it is started at the end of startTimers.
    // setStartParameter must be called before then for a history start to be noticed.
    tmrStartCmd.setInterval(4500);
    tmrStartCmd.setSingleShot(true);
    tmrAutoClick.setInterval(1000);
    tmrAutoClick.setSingleShot(true);
    connect(&tmrStartCmd, &QTimer::timeout, this, [this] {
        // Only a parameter that app::isHistoryStartParameter accepts opens the history window. Any
        // other parameter, and an empty one, does nothing.
        if (app::isHistoryStartParameter(toStdString(startParameter_)))
            handleShellMessage(QStringLiteral("HistoryShow"));
    });
    // Once, a second after creation: the inverse group shows its first option.
    connect(&tmrAutoClick, &QTimer::timeout, properties_,
            &RowPropertiesPanel::showFirstInverseOption);
    tmrStartCmd.start();
    tmrAutoClick.start();
}

void Ttpform::setDefaultHandlers() {
    // Yes/No box with the SystemMSG caption. Only Yes returns true, so closing the box any other
    // way counts as No.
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
    // Filter built from the translated "ProgramFiles" text and "(*.db)". Save dialogs take the
    // save button's caption as title, open dialogs the open button's. QFileDialog returns an empty
    // string when cancelled.
    fileChooser_ = [this](bool save, const QString& folder) {
        const QString filter = statusLine_->text("ProgramFiles") + QStringLiteral(" (*.db)");
        return save ? QFileDialog::getSaveFileName(this, ui_->btnSave->text(), folder, filter)
                    : QFileDialog::getOpenFileName(this, startArea_->openButton()->text(), folder,
                                                   filter);
    };
}

void Ttpform::createSendFlow() {
    flow_ = new SendFlow(app_, context_.linkWorker(), this);
    // The flow's questions and warnings go through the window's handlers (tests answer them).
    flow_->ask = [this](const QString&, const QString& text, bool defaultAnswer) {
        return question_(text, defaultAnswer);
    };
    // Warnings go through inform: both a status notice and a message box.
    flow_->warn = [this](const QString& text) { inform(text); };
    flow_->onFaqRequested = [this] { openFaq(); };
}

// ---------------------------------------------------------------------------------------------
// Wiring

void Ttpform::wireViews() {
    connect(startArea_, &StartArea::startRequested, this, &Ttpform::startProgram);
    connect(startArea_, &StartArea::openRequested, lifecycle_, &ProgramLifecycle::openSaved);
    connect(startArea_, &StartArea::faqRequested, this, &Ttpform::openFaq);
    connect(startArea_, &StartArea::kindRequested, editing_, &ProgramEditing::kindButton);
    // A press on the animation kind button opens the animation selection instead.
    connect(startArea_, &StartArea::animationSelectionRequested, this,
            &Ttpform::openAnimationDialog);
    connect(startArea_, &StartArea::addAnyKindRequested, this, [this] {
        // When the normal program's working rows already reach kNormalProgramMaxRows, the press
        // does nothing and no notice is shown.
        if (app_.normalProgram.workingCount() >= program::kNormalProgramMaxRows)
            return;
        showWindow("TfiletypeForm", false);
    });
    connect(startArea_, &StartArea::problem, this, &Ttpform::notice);
    connect(startArea_, &StartArea::saveRequested, this, &Ttpform::saveProgram);
    connect(ui_->btnSave, &QPushButton::clicked, this, &Ttpform::saveProgram);
    connect(properties_, &RowPropertiesPanel::problem, this, &Ttpform::notice);
    connect(properties_, &RowPropertiesPanel::textShortened, this,
            [this](const QString& kept) { statusLine_->noticeText("TextShortened", {kept}); });
    connect(editing_, &ProgramEditing::problem, this, &Ttpform::notice);
    connect(lifecycle_, &ProgramLifecycle::problem, this, &Ttpform::notice);
    connect(lifecycle_, &ProgramLifecycle::informed, this, &Ttpform::inform);
    connect(lifecycle_, &ProgramLifecycle::brightnessChanged, startArea_,
            &StartArea::showBrightness);
    // The save button stays disabled until a program has started or been opened.
    connect(lifecycle_, &ProgramLifecycle::editingStarted, this,
            [this] { ui_->btnSave->setEnabled(true); });
    connect(editing_, &ProgramEditing::informed, this, &Ttpform::inform);
    connect(editing_, &ProgramEditing::programShown, startArea_, &StartArea::showBrightness);
    // A send requested from the editing views is always a full send of the program being edited.
    connect(editing_, &ProgramEditing::sendRequested, this,
            [this] { sendActive(app::SendJobKind::Full); });
}

void Ttpform::wireShortcuts() {
    // Keyboard: Ctrl+S saves, Ctrl+Enter adds the row, F5 plays the program being edited.
    auto* saveShortcut = new QShortcut(QKeySequence::Save, this);
    connect(saveShortcut, &QShortcut::activated, this, &Ttpform::saveProgram);
    // Ctrl+Return and Ctrl+Enter cover the main Return key and the keypad Enter key.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* okShortcut = new QShortcut(keys, this);
        connect(okShortcut, &QShortcut::activated, this, [this] {
            // Only when the OK button is enabled, so the shortcut never commits a row the button
            // itself would refuse.
            if (properties_->okButton()->isEnabled())
                editing_->commitRow();
        });
    }
    auto* previewShortcut = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(previewShortcut, &QShortcut::activated, this, [this] {
        // A negative target means no program to preview. The preview toggles only when that
        // program has at least one committed row.
        const int program = editing_->previewKeyTarget();
        if (program >= 0 && app_.displayProgram(program).committedCount() > 0)
            editing_->toggleProgramPreview(program);
    });
}

void Ttpform::wireMenu() {
    struct MenuWindow {
        QAction* action;
        const char* className;
        bool modal;
    };
    // Ttessmoor is reached from two menu entries. Only TfrmUpgrade and TnameForm ask to open
    // modally.
    const MenuWindow entries[] = {
        {ui_->mnuHistory, "TfrmHistory", false}, {ui_->mnuUpgrade, "TfrmUpgrade", true},
        {ui_->TESSMOOR1, "Ttessmoor", false},    {ui_->mnuLanguage, "TlanguageForm", false},
        {ui_->TESSMOOR12, "Ttessmoor", false},   {ui_->mnuSetAnimation, "TnameForm", true},
        {ui_->mnuSkin, "TsknForm", false},
    };
    // Each entry is captured by value because the entries array is local and is gone once wireMenu
    // returns.
    for (const MenuWindow& entry : entries)
        connect(entry.action, &QAction::triggered, this,
                [this, entry] { showWindow(entry.className, entry.modal); });
    // BRIGHTNESS CONTROL and WORKING HOURS CONTROL: a send of their kind that begins with its
    // dialog.
    connect(ui_->BrightMenu, &QAction::triggered, this,
            [this] { openKindSend(app::SendJobKind::Brightness); });
    connect(ui_->HourMenu, &QAction::triggered, this,
            [this] { openKindSend(app::SendJobKind::Schedule); });
    // The clock send starts at once, without a dialog, unlike the brightness and working-hours
    // entries.
    connect(ui_->TimeMenu, &QAction::triggered, this,
            [this] { flow_->startKindSend(app::SendJobKind::Clock); });
    connect(ui_->mnuPortCom, &QAction::triggered, this, [this] { flow_->showPortDialog(); });
    connect(ui_->mnuMasterSlave, &QAction::triggered, this, [this] { flow_->showMasterDialog(); });
    // The master/slave entry is hidden unless [system] ShowMasterMenu = 1; Ctrl+Shift+M shows
    // or hides it for the session.
    auto* masterShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+M")), this);
    // Works even when ShowMasterMenu hid the entry at start.
    connect(masterShortcut, &QShortcut::activated, this,
            [this] { ui_->mnuMasterSlave->setVisible(!ui_->mnuMasterSlave->isVisible()); });
    connect(ui_->mnuDelete, &QAction::triggered, this, [this] { showWindow("Tfrmdel", false); });
    connect(ui_->mnuFAQ, &QAction::triggered, this, &Ttpform::openFaq);
    connect(ui_->mnuExit, &QAction::triggered, this, &QWidget::close);
    // Platform-standard key sequences for quitting and for help.
    ui_->mnuExit->setShortcut(QKeySequence::Quit);
    ui_->mnuFAQ->setShortcut(QKeySequence::HelpContents);
    // Entries that stay hidden.
    ui_->mnuMasterSlave->setVisible(SendFlow::masterMenuVisible(app_.settings));
    // Hidden even though the table above connects it and enableMenuWindows may enable it.
    ui_->mnuSetAnimation->setVisible(false);
    ui_->mnuHelp->menuAction()->setVisible(false);
}

bool Ttpform::showWindow(const char* className, bool modal) {
    // windows_.find returns null for a class this build lacks. That gives a "WindowMissing" notice
    // and false.
    QWidget* window = windows_.find(QString::fromLatin1(className));
    if (!window) {
        statusLine_->noticeText("WindowMissing");
        return false;
    }
    // Modal opening happens only for a QDialog. QDialog::open makes it window-modal and returns at
    // once. A non-dialog, or modal false, is shown, raised and activated instead.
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
    // showEvent runs on every show, so the flag limits firstShow to the first one. The windows it
    // links are also looked up only then.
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
    // Acknowledging the warning window is passed on to the editor.
    connect(warning_, &TfrmMessage::acknowledged, this, [this] { editor_.acknowledgeWarning(); });
    editing_->setWarningWindow(warning_);
    app_.theDateAndTime.buildAllTanswers();
    app_.TextBitmapCounter = -1;
    // A 1×1 black placeholder bitmap. If it cannot be written, the error is only noticed on the
    // status line and start-up continues.
    if (const auto written =
            program::writeBlackBitmap(program::placeholderBitmapPath(app_.programFolder), 1, 1);
        !written)
        notice(errorSentence(app_.messageTexts, written.error()));

    // The caption from the settings replaces the blank title and is also shown in the start area.
    const QString caption = toQString(app_.settings.caption());
    startArea_->setProductCaption(caption);
    setWindowTitle(caption);
    // The animation catalogue is built from the settings section named "Animination".
    app_.animationCatalogue = animations::initialCatalogue(app_.settings.section("Animination"));

    // Every window of the program takes the stored language's texts at once.
    if (const auto problem =
            context_.languageApplier().applyToAllWindows(toQString(app_.settings.language())))
        notice(toQString(*problem));
    // After the language is applied, so the list titles take the new language's texts. Each list
    // keeps its current title when the key has no text.
    lists_[0]->setTitle(context_.message("Title_a", lists_[0]->title()));
    lists_[1]->setTitle(context_.message("Title_b", lists_[1]->title()));

    // The count of known sign profiles. With 3 profiles the status line reads "SignsKnown" filled
    // with "3" and the caption of the first start button.
    const std::size_t profiles = app::DeviceProfiles(app_.programFolder).list().size();
    if (profiles == 0)
        statusLine_->noticeText("NoSignKnown");
    else
        statusLine_->show([this, profiles] {
            return statusLine_->text(
                "SignsKnown", {QString::number(profiles), captionOf(startArea_->startButton(0))});
        });
    // The link steps below need the windows table, so they run here rather than in the
    // constructor.
    crossView_->clear();
    editing_->refreshPanel();
    enableMenuWindows();
    linkRowWindows();
    linkServiceWindows();
    linkScheduleWindows();
    linkHistoryWindow();
}

void Ttpform::enableMenuWindows() {
    // Menu entries of windows that this build does not have stay visible and disabled.
    const struct {
        QAction* action;
        const char* className;
    } menuWindows[] = {{ui_->BrightMenu, "TfrmNewBright"}, {ui_->HourMenu, "TtimeForm"},
                       {ui_->mnuHistory, "TfrmHistory"},   {ui_->mnuUpgrade, "TfrmUpgrade"},
                       {ui_->TESSMOOR1, "Ttessmoor"},      {ui_->mnuLanguage, "TlanguageForm"},
                       {ui_->TESSMOOR12, "Ttessmoor"},     {ui_->mnuSetAnimation, "TnameForm"},
                       {ui_->mnuDelete, "Tfrmdel"}};
    // Each entry is enabled exactly when its window class is in the table. BrightMenu and HourMenu
    // depend on their dialogs' presence too.
    for (const auto& entry : menuWindows)
        entry.action->setEnabled(windows_.has(QString::fromLatin1(entry.className)));
    startArea_->setAddAnyKindAvailable(windows_.has(QStringLiteral("TfiletypeForm")));
    ui_->mnuSkin->setEnabled(windows_.has(QStringLiteral("TsknForm")));
}

void Ttpform::linkRowWindows() {
    // TimeBetwween keeps the menu that linkWindows returns.
    TimeBetwween = editing_->linkWindows(windows_, flow_->animationDialog(), this);
    // A new language renames the animations of the list.
    if (auto* languages = windows_.get<TlanguageForm>(QStringLiteral("TlanguageForm")))
        connect(languages, &TlanguageForm::languageChosen, lifecycle_,
                &ProgramLifecycle::reloadAnimationList, Qt::UniqueConnection);
}

void Ttpform::linkServiceWindows() {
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
    // The upgrade's steps run on the program's link worker, which refuses them while a send
    // runs; a package that hands over to the external upgrader ends the program.
    if (auto* upgrade = windows_.get<TfrmUpgrade>(QStringLiteral("TfrmUpgrade")))
        connect(upgrade, &TfrmUpgrade::quitRequested, this, &QWidget::close);
    // Delete-all goes to link::kBroadcastAddress.
    if (auto* del = windows_.get<Tfrmdel>(QStringLiteral("Tfrmdel")))
        connect(del, &Tfrmdel::deleteAllRequested, this, [this] {
            flow_->runJob(services::commandJob(
                              services::linkSetupFrom(app_), std::string(link::kBroadcastAddress),
                              "delete-all",
                              [](link::CommandSenders& senders) { return senders.deleteAll(); }),
                          context_.message("Sending", QStringLiteral("Sending...")));
        });
}

void Ttpform::linkScheduleWindows() {
    // The dialogs a send asks.
    flow_->setDialogs(windows_.get<TfrmNewBright>(QStringLiteral("TfrmNewBright")),
                      windows_.get<TtimeForm>(QStringLiteral("TtimeForm")),
                      windows_.get<TnewTime>(QStringLiteral("TnewTime")));
}

void Ttpform::linkHistoryWindow() {
    // A replayed program is shown in its list; the entry's signs are offered to the next
    // sends' device selection until the history window shows again; the replay button starts
    // the send the entry offers.
    auto* history = windows_.get<TfrmHistory>(QStringLiteral("TfrmHistory"));
    // Without a history window none of the replay links exist.
    if (!history)
        return;
    // The replayed program is selected in the editor, then its lists and the properties panel are
    // redrawn.
    connect(history, &TfrmHistory::programReplayed, this, [this](int program) {
        editor_.selectProgram(program);
        editing_->refreshLists();
        editing_->refreshPanel();
    });
    connect(history, &TfrmHistory::entryReplayed, this, [this](const services::OfferedSend& offer) {
        flow_->session().offerSigns(offer.signs);
    });
    connect(history, &TfrmHistory::offerWithdrawn, this,
            [this] { flow_->session().withdrawOffer(); });
    connect(history, &TfrmHistory::sendRequested, this, &Ttpform::sendOffered);
}

void Ttpform::closeEvent(QCloseEvent* event) {
    // While a job runs on the link the user is asked whether to stop it.
    if (!flow_->mayCloseMainWindow()) {
        // Ignoring the event keeps the main window open.
        event->ignore();
        return;
    }
    // Previews are stopped before their run bitmaps are deleted.
    crossView_->stopAll();
    // The temporary bitmaps of text rows and "1.bmp" go with the run.
    program::removeRunBitmaps(app_.programFolder);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Questions and notices

bool Ttpform::ask(const QString& key, const QString& fallback, bool defaultYes) {
    // The key is converted to Latin-1 because context_.message takes a C string.
    return question_(context_.message(key.toLatin1().constData(), fallback), defaultYes);
}

void Ttpform::inform(const QString& text) {
    // inform both notes the text on the status line and shows it in a message box. notice does
    // only the first.
    notice(text);
    message_(text);
}

void Ttpform::notice(const QString& text) {
    statusLine_->notice(text);
}

void Ttpform::languageApplied() {
    // The status line re-reads its texts from the new language document, and the hint is shown
    // again.
    statusLine_->languageApplied(context_.language().document());
    properties_->showHint();
}

// The hint line under the properties: what to press next.
QString Ttpform::hintLine() const {
    // Three cases. With no program started, "HintStart" names both start buttons and the open
    // button. With a pending row, "HintPressOk". Otherwise the hint is empty.
    if (app_.ActiveProgram < 0)
        return statusLine_->text("HintStart", {captionOf(startArea_->startButton(0)),
                                               captionOf(startArea_->startButton(1)),
                                               captionOf(startArea_->openButton())});
    return editor_.hasPending() ? statusLine_->text("HintPressOk") : QString();
}

// ---------------------------------------------------------------------------------------------
// Starting, opening and saving programs

void Ttpform::startProgram(int program) {
    // Starting, opening and saving are all ProgramLifecycle's work.
    lifecycle_->startProgram(program);
}

bool Ttpform::openProgram(int program, const QString& file) {
    return lifecycle_->openProgram(program, file);
}

bool Ttpform::saveProgram() {
    return lifecycle_->saveProgram();
}

// ---------------------------------------------------------------------------------------------
// Menu entries and buttons handled here

void Ttpform::openFaq() {
    // Problems are reported through the status line and message_.
    openFaqDocument(app_, *statusLine_, message_);
}

void Ttpform::openAnimationDialog() {
    const int program = app_.ActiveProgram;
    // Nothing happens before a program has started.
    if (program < 0)
        return;
    TfrmAnimationFlash& dialog = flow_->animationDialog();
    dialog.prepare(program, editor_);
    // Centres the dialog on the window. For a window at (100,100) sized 800×600 the centre is
    // (499,399). A 300×200 dialog's rect centre is (149,99), so the dialog moves to (350,300).
    dialog.move(geometry().center() - dialog.rect().center());
    dialog.open();
}

// ---------------------------------------------------------------------------------------------
// Sending

void Ttpform::sendActive(app::SendJobKind kind) {
    // Checks run in order: a running send, no known sign, and, for a full send only, no committed
    // rows. Each gives its own status notice and stops.
    if (flow_->busy()) {
        statusLine_->noticeText("SendRunning");
        return;
    }
    // With no program started, a full send targets the normal program.
    const int program = app_.ActiveProgram < 0 ? program::kNormalProgram : app_.ActiveProgram;
    // The profile list is read from the program folder on every call.
    if (app::DeviceProfiles(app_.programFolder).list().empty()) {
        statusLine_->noticeText("AddSignFirst");
        return;
    }
    if (kind == app::SendJobKind::Full && app_.displayProgram(program).committedCount() == 0) {
        statusLine_->noticeText("NothingToSend");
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
    // The callback runs sendActive with the same kind once the dialog lets the send go on. A false
    // return means the dialog could not be opened.
    if (!flow_->openKindDialog(kind, [this, kind] { sendActive(kind); }))
        statusLine_->noticeText("WindowMissing");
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
        // The entry's program is selected in the editor before the full send starts.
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
        // Without a history window, messages whose shell action is Ignore are reported as
        // "ignored" and all others as "no history window".
        emit shellMessageHandled(text,
                                 app::shellActionOf(toStdString(text)) == app::ShellAction::Ignore
                                     ? QStringLiteral("ignored")
                                     : QStringLiteral("no history window"));
        return;
    }
    // The history window's reply is passed on, or "ignored" when it returns none.
    emit shellMessageHandled(text,
                             history->handleShellMessage(text).value_or(QStringLiteral("ignored")));
}

} // namespace halvane::gui
