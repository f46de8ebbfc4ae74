/*
 * Moves a program through start, open and save for the main window, calling the core
 * ProgramEditor, the sign profiles and the project files, and reaching the user through the Shell
 * callbacks and the problem and informed signals. startProgram and openProgram both begin with
 * takeProgram, which stops the program preview and drops a pending row of the other program. They
 * then settle the sign family with refreshSignChoice before any row is touched. refreshSignChoice
 * writes the confirmed family into the app's device selection, where reloadAnimationList and
 * defaultProjectFolder read it later, and passes it on to the renderer, the editor and the start
 * area.
 */
#include "gui/main/ProgramLifecycle.h"

#include "gui/GuiContext.h"
#include "gui/TfiletypeForm.h"
#include "gui/WindowTable.h"
#include "gui/main/AnimationLabel.h"
#include "gui/main/CrossPreviewView.h"
#include "gui/main/ProgramEditing.h"
#include "gui/main/StartArea.h"
#include "gui/periphery/TfrmAskOpen.h"
#include "gui/sendflow/FlowTexts.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/animations/ProgramEditor.h"
#include "core/app/DeviceProfiles.h"
#include "core/app/DeviceSelection.h"
#include "core/app/ModelRules.h"
#include "core/i18n/MessageTexts.h"
#include "core/program/ProjectFiles.h"
#include "core/program/VariantTextRenderer.h"
#include "core/schedule/OpeningHoursDialogModel.h"
#include "core/schedule/SpecialPeriodsDialogModel.h"
#include "core/services/AppContext.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace halvane::gui {

// Only references are kept. Each of the three shell callbacks is called directly, without a check,
// so all three must hold a target.
ProgramLifecycle::ProgramLifecycle(GuiContext& context, Windows& windows,
                                   animations::ProgramEditor& editor,
                                   program::VariantTextRenderer& renderer, ProgramEditing& editing,
                                   StartArea& start, Shell shell, QObject* parent)
    : QObject(parent), context_(context), windows_(windows), editor_(editor), renderer_(renderer),
      editing_(editing), start_(start), shell_(std::move(shell)) {}

// Returns false only when no sign profile exists. With exactly one sign, that sign is selected
// outright; with several, a DeviceSelection built from the profiles is confirmed into the app. The
// family then read from app.deviceSelection sets the animation list, the renderer's
// restricted-family mode, the editor's sign type and the start area's FiveBySeven offer, as the
// editor reports it.
bool ProgramLifecycle::refreshSignChoice() {
    services::AppContext& app = context_.app();
    app::DeviceProfiles profiles(app.programFolder);
    const std::vector<std::string> serials = profiles.list();
    if (serials.empty())
        return false;
    if (serials.size() == 1) {
        selectSingleSign(serials.front(), app.deviceSelection, app.sendDatabase);
    } else {
        // The device selection window comes with the send-flow windows; until then the signs
        // marked "using" (or, when none is, the first sign's family) are taken as confirmed.
        app::DeviceSelection selection = app::DeviceSelection::fromProfiles(profiles);
        if (selection.checkedCount() == 0)
            selection.setChecked(0, true);
        // confirm may return several errors; each goes to the status line, but the method still
        // goes on and returns true.
        for (const Error& problem :
             selection.confirm(profiles, app.deviceSelection, app.sendDatabase))
            emit this->problem(toQString(i18n::errorText(app.messageTexts, problem)));
    }
    // Read after either branch above has written the selection; reloadAnimationList reads the same
    // field again itself.
    const int family = app.deviceSelection.signTypeId;
    reloadAnimationList();
    renderer_.setRestrictedFamilyInUse(program::isRestrictedFamily(family));
    editor_.setSignTypeId(family);
    start_.setFiveBySevenOffered(editor_.fiveBySevenOffered());
    return true;
}

// A family below zero means no sign has been confirmed yet, so nothing is rebuilt. A failing
// GetAnimationList is reported, but the chooser still gets its names from the catalogue as it
// stands.
void ProgramLifecycle::reloadAnimationList() {
    // The names of the list depend on the language: rebuilt for the confirmed sign family.
    services::AppContext& app = context_.app();
    const int family = app.deviceSelection.signTypeId;
    if (family < 0)
        return;
    if (auto listed = GetAnimationList(app.animationCatalogue, app.settings, app.programFolder,
                                       family, app.deviceSelection.fpPresent);
        !listed)
        emit problem(errorSentence(app.messageTexts, listed.error()));
    // The chooser may be absent from the window table; in that case only the catalogue is rebuilt.
    if (auto* chooser = windows_.get<TfiletypeForm>(QStringLiteral("TfiletypeForm")))
        chooser->setAnimationNames(animationLabels(app.animationCatalogue, app.messageTexts));
}

// This is the first step of both starting and opening. The preview is stopped before the active
// program changes.
void ProgramLifecycle::takeProgram(int program) {
    editing_.stopProgramPreview();
    // A row waiting for OK in the other program goes.
    if (editor_.activeProgram() >= 0 && editor_.activeProgram() != program && editor_.hasPending())
        editor_.program().dropPending();
    editor_.selectProgram(program);
}

void ProgramLifecycle::offerKinds() {
    start_.enableKinds();
    emit editingStarted();
}

// Starts editing `program` with the mbtext kind pressed. Without any sign profile it stops after
// the NoSignKnown notice, with the program already taken. Both lists are locked first. If the
// program has rows, the user may save them first; the rows are then cleared either without a
// question (mustClearWithoutAsking) or after a Yes to DeleteALL. A No keeps the rows and unlocks
// this program's list only.
void ProgramLifecycle::startProgram(int program) {
    takeProgram(program);
    if (!refreshSignChoice()) {
        shell_.noticeText("NoSignKnown", {});
        return;
    }
    editing_.setListControls(program::kNormalProgram, false);
    editing_.setListControls(program::kSpecialProgram, false);
    if (editor_.programHasRows(program)) {
        // The save question defaults to Yes. saveProgram's result is not checked, so a cancelled
        // save dialog still lets the clearing step go on.
        if (shell_.ask("AskSavetext",
                       QStringLiteral(
                           "The current program will be replaced. Do you want to save it first?"),
                       true))
            saveProgram();
        if (editor_.mustClearWithoutAsking(program)) {
            editor_.clearProgram(program);
        } else if (shell_.ask("DeleteALL", QStringLiteral("Delete all rows of the program?"),
                              false)) {
            editor_.clearProgram(program);
        } else {
            editing_.setListControls(program, true);
            editing_.setListControls(1 - program, false);
        }
    }
    // selectProgram runs again after the save and clear steps, so `program` is the active one when
    // the kinds are offered and mbtext is pressed.
    editor_.selectProgram(program);
    offerKinds();
    shell_.noticeText(
        program == program::kSpecialProgram ? "SpecialProgramStarted" : "NormalProgramStarted", {});
    editing_.kindButton(program::TLedProgram::mbtext);
}

// Needs at least one sign profile. A missing TfrmAskOpen window or a negative answer ends the
// method without a notice. refreshSignChoice's result is not checked here because the profile list
// was just found non-empty. An empty name from the dialog opens nothing.
void ProgramLifecycle::openSaved() {
    services::AppContext& app = context_.app();
    if (app::DeviceProfiles(app.programFolder).list().empty()) {
        shell_.noticeText("AddSignFirst", {});
        return;
    }
    // The question window of the table: 0 the normal program, 1 the special one.
    auto* ask = windows_.get<TfrmAskOpen>(QStringLiteral("TfrmAskOpen"));
    const int program = ask ? ask->askActiveProgram() : -1;
    if (program < 0)
        return;
    editor_.selectProgram(program);
    refreshSignChoice();
    const QString file = shell_.chooseFile(false, defaultProjectFolder(program));
    if (!file.isEmpty())
        openProgram(program, file);
}

// Returns false, sending the error through informed, when either read fails. program::readProject
// runs before the rows are cleared. OpenNewDATA then loads the table, and only its TimeSect is
// copied here into the display program's values.
bool ProgramLifecycle::readProject(int program, const QString& file) {
    services::AppContext& app = context_.app();
    // Read the whole file before anything is cleared: a file that cannot be opened leaves the
    // program as it was.
    const std::filesystem::path table(toStdString(file));
    if (auto read = program::readProject(app, program::DisplayProgram(program), table); !read) {
        emit informed(errorSentence(app.messageTexts, read.error()));
        return false;
    }
    if (editor_.programHasRows(program))
        editor_.clearProgram(program);
    const auto opened = program::OpenNewDATA(app, table);
    if (!opened) {
        emit informed(errorSentence(app.messageTexts, opened.error()));
        return false;
    }
    app.displayProgram(program).values.TimeSect = opened->TimeSect;
    return true;
}

// Makes `program` the only list that can be used. The sign family is refreshed only when none is
// confirmed yet (signTypeId below zero). After the read, brightness listeners are told and the
// kinds are offered. Send and preview follow whether any committed row was read, while the other
// program is made unsendable. The notice gets the file name without its folder and the committed
// count: a file of 12 rows gives "x.db" and "12".
bool ProgramLifecycle::openProgram(int program, const QString& file) {
    takeProgram(program);
    services::AppContext& app = context_.app();
    if (app.deviceSelection.signTypeId < 0 && !refreshSignChoice()) {
        shell_.noticeText("AddSignFirst", {});
        return false;
    }
    editing_.setListControls(program, true);
    editing_.setListControls(1 - program, false);
    if (!readProject(program, file))
        return false;
    emit brightnessChanged();
    offerKinds();
    const bool rows = app.displayProgram(program).committedCount() > 0;
    editing_.setSendable(program, rows);
    editing_.setSendable(1 - program, false);
    editing_.kindButton(program::TLedProgram::mbAnimination);
    shell_.noticeText("ProgramOpened",
                      {QFileInfo(file).fileName(),
                       QString::number(app.displayProgram(program).committedCount())});
    return true;
}

// The folder is programFolder joined with the project folder for the program and the confirmed
// sign type. create_directories is given an error_code, so a folder that cannot be made raises
// nothing and its path is still returned for the dialog.
QString ProgramLifecycle::defaultProjectFolder(int program) const {
    const services::AppContext& app = context_.app();
    const std::filesystem::path folder =
        app.programFolder / program::projectFamilyFolder(program, app.deviceSelection.signTypeId);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return toQString(folder.string());
}

// Nothing is saved when no program is active, when the program has no committed rows, or when the
// dialog is cancelled. A name without the extension gets it added, ignoring case: "week" becomes
// "week.db", while "week.DB" stays as it is. For the normal program the opening hours dialog is
// shown and its schedule text always replaces TimeSect before SaveNewDATA writes the file with the
// editor's sign type.
bool ProgramLifecycle::saveProgram() {
    services::AppContext& app = context_.app();
    if (app.ActiveProgram < 0 || editor_.program().committedCount() == 0) {
        shell_.noticeText("NothingToSave", {});
        return false;
    }
    QString file = shell_.chooseFile(true, defaultProjectFolder(app.ActiveProgram));
    if (file.isEmpty())
        return false;
    if (!file.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive))
        file += QStringLiteral(".db");
    program::DisplayProgram& program = editor_.program();
    // The schedule string saved with the program is the one its schedule dialog shows.
    if (program.isSpecial()) {
        schedule::SpecialPeriodsDialogModel periods(app);
        if (!periods.show())
            program.values.TimeSect = periods.periods().toText();
    } else {
        schedule::OpeningHoursDialogModel hours(app);
        hours.show();
        program.values.TimeSect = hours.schedule().toText();
    }
    if (auto saved =
            SaveNewDATA(app, std::filesystem::path(toStdString(file)), editor_.signTypeId());
        !saved) {
        emit informed(errorSentence(app.messageTexts, saved.error()));
        return false;
    }
    shell_.noticeText("ProgramSaved", {file});
    return true;
}

} // namespace halvane::gui
