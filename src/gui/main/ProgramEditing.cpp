/*
 * Connects the program lists, the row properties panel, the start area and the cross preview to
 * the ProgramEditor, turning their signals into editor calls. After a change to rows or selection
 * the same order runs: lists, then panel, then row preview, so the panel and the preview read the
 * editor's new current row. Editor calls that can fail go through succeeds, which reports failures
 * by the problem signal. The program preview's state lives in preview_. While it runs, kind
 * buttons are ignored and the panel's editing part is hidden.
 */
#include "gui/main/ProgramEditing.h"

#include "gui/CrossPreview.h"
#include "gui/GuiContext.h"
#include "gui/TfiletypeForm.h"
#include "gui/TfrmMessage.h"
#include "gui/TnameForm.h"
#include "gui/WindowTable.h"
#include "gui/main/AnimationLabel.h"
#include "gui/main/CrossPreviewView.h"
#include "gui/main/EditorCalls.h"
#include "gui/main/ProgramListView.h"
#include "gui/main/RowPropertiesPanel.h"
#include "gui/main/StartArea.h"
#include "gui/schedule/TFDTsel.h"
#include "gui/sendflow/TfrmAnimationFlash.h"

#include "core/animations/RowFactory.h"
#include "core/program/RowKinds.h"
#include "core/services/AppContext.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace halvane::gui {

ProgramEditing::ProgramEditing(GuiContext& context, animations::ProgramEditor& editor, Views views,
                               Question ask, QObject* parent)
    : QObject(parent), context_(context), editor_(editor), views_(views), ask_(std::move(ask)) {
    wire();
}

ProgramListView& ProgramEditing::list(int program) const {
    // The special program uses lists[1] and every other program number uses lists[0].
    return *views_.lists[program == program::kSpecialProgram ? 1 : 0];
}

void ProgramEditing::wire() {
    RowPropertiesPanel* properties = views_.properties;
    connect(properties, &RowPropertiesPanel::rowChanged, this, &ProgramEditing::startRowPreview);
    // A new animation row needs the lists and the panel refreshed before the preview starts, since
    // both show the new row.
    connect(properties, &RowPropertiesPanel::animationRowCreated, this, [this] {
        refreshLists();
        refreshPanel();
        startRowPreview();
    });
    connect(properties, &RowPropertiesPanel::commitRequested, this, &ProgramEditing::commitRow);
    for (ProgramListView* view : views_.lists)
        wireList(view);
}

void ProgramEditing::wireList(ProgramListView* view) {
    // The program number is captured once per view, so each list's signals act on that list's own
    // program, whichever program is active.
    const int program = view->program();
    connect(view, &ProgramListView::rowChosen, this,
            [this, program](int row) { selectRowOf(program, row); });
    connect(view, &ProgramListView::checkToggled, this,
            [this, program](int row, bool checked) { checkToggled(program, row, checked); });
    connect(view, &ProgramListView::moveRequested, this,
            [this, program](int direction) { moveRow(program, direction); });
    connect(view, &ProgramListView::deleteRequested, this, [this, program] { deleteRow(program); });
    connect(view, &ProgramListView::deleteAllRequested, this,
            [this, program] { deleteAllRows(program); });
    connect(view, &ProgramListView::previewRequested, this,
            [this, program] { toggleProgramPreview(program); });
    // The two ENVOYER buttons send the program of their own list.
    connect(view, &ProgramListView::sendRequested, this, [this, program] {
        // Selecting the program before emitting makes the editor's active program the one being
        // sent.
        editor_.selectProgram(program);
        emit sendRequested(program);
    });
    connect(view, &ProgramListView::dateWindowCopyRequested, this, [this](int source, int target) {
        // The lists refresh only when the editor reports that the copy was made.
        if (editor_.copyDateWindow(source, target))
            refreshLists();
    });
}

QMenu* ProgramEditing::linkWindows(Windows& windows, TfrmAnimationFlash& animations,
                                   QWidget* owner) {
    // The animation selection's OK replaced the program's animation rows.
    connect(&animations, &TfrmAnimationFlash::animationsApplied, this,
            &ProgramEditing::animationsApplied, Qt::UniqueConnection);
    // Any window may be missing from the table. Each connection is made only for the windows
    // found, and without the date window no menu is returned.
    auto* chooser = windows.get<TfiletypeForm>(QStringLiteral("TfiletypeForm"));
    if (chooser)
        connect(chooser, &TfiletypeForm::rowRequested, this, &ProgramEditing::chooserRowRequested);
    if (auto* names = windows.get<TnameForm>(QStringLiteral("TnameForm")); names && chooser)
        connect(names, &TnameForm::namesStored, chooser, &TfiletypeForm::setAnimationNames);
    auto* dates = windows.get<TFDTsel>(QStringLiteral("TFDTsel"));
    if (!dates)
        return nullptr;
    connect(dates, &TFDTsel::dateWindowChanged, this, &ProgramEditing::refreshLists);
    // The pop-up menu of date windows; attached to no control.
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("TimeBetwween"));
    menu->addAction(QStringLiteral("Date"), this, [this, dates] {
        // The date window gets the editor's current row when the entry is chosen, not when the
        // menu was built.
        dates->setRow(editor_.currentRow());
        dates->open();
    });
    // This entry has no slot; choosing it only closes the menu.
    menu->addAction(QStringLiteral("Cancle"));
    return menu;
}

bool ProgramEditing::succeeds(const std::function<bool()>& edit) {
    // A thrown error becomes a sentence from messageTexts, is emitted as problem, and counts as
    // false, the same as a refused edit.
    return editorSucceeds(context_.app().messageTexts, edit,
                          [this](const QString& text) { emit problem(text); });
}

// ---------------------------------------------------------------------------------------------
// Creating and committing rows

void ProgramEditing::kindButton(program::TLedProgram kind) {
    // While the program preview runs, kind buttons do nothing.
    if (views_.cross->programPreviewRunning())
        return;
    // The kind is marked before the creation, so the mark stays even when creation fails.
    views_.start->markKind(kind);
    if (!succeeds([&] { return editor_.createRow(kind); }))
        return;
    afterRowCreated(kind);
}

void ProgramEditing::chooserRowRequested(int position, int animationIndex, const QString& picture) {
    services::AppContext& app = context_.app();
    // With no active program (a negative number) the chooser's request is ignored.
    if (app.ActiveProgram < 0)
        return;
    const program::RowKind* kind = program::rowKindAt(position);
    // The chooser position is looked up in the row kind table. The animation kind creates a row
    // from animationIndex. Another kind with an editor kind acts as pressing that kind's button,
    // which does its own refreshes, hence the early return. A kind with none is built by
    // RowFactory.
    if (kind && kind->editorKind == program::TLedProgram::mbAnimination) {
        if (!succeeds([&] { return editor_.createAnimationRow(animationIndex); }))
            return;
        afterRowCreated(program::TLedProgram::mbAnimination);
    } else if (kind && kind->editorKind) {
        kindButton(*kind->editorKind);
        return;
    } else {
        // A kind the editor has no button for (the picture file).
        animations::RowFactory factory(app, editor_.signTypeId());
        const animations::NewRowRequest request{position, 0, toStdString(picture)};
        // The special program's rows go through addlistview3 and the other program's rows through
        // AddListview1.
        const auto row = editor_.program().isSpecial() ? factory.addlistview3(request)
                                                       : factory.AddListview1(request);
        // The factory's result has two outcomes that stop here: an error is reported as a problem,
        // while an empty success value means no row was made and nothing is shown.
        if (!row) {
            emit problem(errorSentence(app.messageTexts, row.error()));
            return;
        }
        if (!*row)
            return;
    }
    // OK is enabled so the new row can be committed.
    views_.properties->okButton()->setEnabled(true);
    refreshLists();
    refreshPanel();
    startRowPreview();
}

void ProgramEditing::afterRowCreated(program::TLedProgram kind) {
    views_.properties->okButton()->setEnabled(true);
    views_.properties->prepareFor(kind);
    refreshLists();
    refreshPanel();
    startRowPreview();
    // Focus is moved last, after the panel has been prepared and refreshed for the new row.
    views_.properties->focusEditorOf(kind);
}

void ProgramEditing::commitRow() {
    const int program = context_.app().ActiveProgram;
    // With no active program, or when the editor refuses the commit, nothing changes.
    if (program < 0 || !editor_.commit())
        return;
    setListControls(program, true);
    // 1 - program is the other program: 0 gives 1 and 1 gives 0.
    setListControls(1 - program, false);
    views_.properties->okButton()->setEnabled(false);
    showProgramChanged(program, true);
    list(program).list()->setFocus();
}

void ProgramEditing::showProgramChanged(int program, bool sendable) {
    // Only the edited program can be sent or previewed; the other one waits for its own edit.
    setSendable(program, sendable);
    setSendable(1 - program, false);
    emit programShown(program);
    refreshLists();
    refreshPanel();
    startRowPreview();
}

void ProgramEditing::setListControls(int program, bool enabled) {
    list(program).setRowControlsEnabled(enabled);
}

void ProgramEditing::setSendable(int program, bool sendable) {
    list(program).setSendable(sendable);
}

void ProgramEditing::animationsApplied(int program, int, bool anyChecked) {
    // The animation rows were replaced: the program's list shows them, the pending row is gone.
    views_.properties->okButton()->setEnabled(false);
    // The program is sendable only when committed rows remain after the replacement. For example,
    // with every animation unchecked the count is 0 and sending stays off.
    const bool rows = context_.app().displayProgram(program).committedCount() > 0;
    // Row controls and focus move to this program only when some animation was checked.
    if (anyChecked) {
        setListControls(program, true);
        setListControls(1 - program, false);
    }
    showProgramChanged(program, rows);
    if (anyChecked)
        list(program).list()->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Selecting, moving and deleting

void ProgramEditing::selectRowOf(int program, int index) {
    // Switching programs first drops the pending row of the program being left.
    if (editor_.activeProgram() != program) {
        if (editor_.hasPending())
            editor_.program().dropPending();
        editor_.selectProgram(program);
    }
    // Read before selectRow, because a failed selection returns early and leaves OK as it was.
    const bool hadPending = editor_.hasPending();
    if (!editor_.selectRow(index))
        return;
    if (hadPending)
        views_.properties->okButton()->setEnabled(false);
    views_.start->markKind(editor_.currentKind());
    refreshLists();
    refreshPanel();
    startRowPreview();
}

void ProgramEditing::checkToggled(int program, int index, bool checked) {
    // A toggle that matches the stored flag changes nothing and is ignored, so the editor flips a
    // flag only when it differs.
    if (checked == context_.app().displayProgram(program).item(index).checked)
        return;
    editor_.selectProgram(program);
    // The editor answers whether to warn. The warning opens only for the normal program and only
    // when a warning window is set.
    const bool warn = editor_.toggleOpeningHoursFlag(index);
    refreshLists();
    if (warn && program == program::kNormalProgram && warning_)
        warning_->open();
}

void ProgramEditing::moveRow(int program, int direction) {
    // Moving acts only on the active program's current row; a request from the other program's
    // list is ignored.
    if (editor_.activeProgram() != program || !editor_.moveCurrentRow(direction))
        return;
    refreshLists();
    refreshPanel();
}

void ProgramEditing::deleteRow(int program) {
    const program::DisplayProgram& rows = context_.app().displayProgram(program);
    if (rows.committedCount() == 0)
        return;
    // Deleting needs a committed row of this program to be current. For example, with 3 committed
    // rows a current row of 3 lies past them and only gets the prompt to select a row.
    if (editor_.activeProgram() != program || editor_.currentRow() < 0 ||
        editor_.currentRow() >= rows.committedCount()) {
        // A pending row is not a selection in the list.
        if (editor_.activeProgram() == program && editor_.hasPending()) {
            editor_.program().dropPending();
            views_.properties->okButton()->setEnabled(false);
        }
        emit informed(context_.message("selectAfun", QStringLiteral("Select a row first.")));
        return;
    }
    if (editor_.hasPending())
        views_.properties->okButton()->setEnabled(false);
    editor_.deleteCurrentRow();
    // The live program is read again, so when the last row is gone the list is disabled and
    // sending is turned off.
    if (rows.committedCount() == 0) {
        setListControls(program, true);
        list(program).list()->setEnabled(false);
        setSendable(program, false);
    }
    refreshLists();
    refreshPanel();
    startRowPreview();
}

void ProgramEditing::deleteAllRows(int program) {
    if (editor_.activeProgram() != program)
        return;
    if (!ask_("DeleteALL", QStringLiteral("Delete all rows of the program?"), false))
        return;
    // The preview is stopped first, since it steps through the rows deleteAll removes.
    stopProgramPreview();
    editor_.deleteAll();
    setSendable(program, false);
    list(program).list()->setEnabled(false);
    // The window is left as after creating a new animation row: the animation kind is marked, OK
    // is enabled and the panel is prepared for that kind.
    views_.start->markKind(program::TLedProgram::mbAnimination);
    afterRowCreated(program::TLedProgram::mbAnimination);
}

// ---------------------------------------------------------------------------------------------
// Showing the editor's state

void ProgramEditing::refreshLists() {
    services::AppContext& app = context_.app();
    // Each row's code is passed to animationLabel as a catalogue position.
    const auto label = [&app](int code) {
        return animationLabel(app.animationCatalogue, code, app.messageTexts);
    };
    for (int program : {program::kNormalProgram, program::kSpecialProgram})
        list(program).showRows(app.displayProgram(program),
                               program == app.ActiveProgram ? editor_.currentRow() : -1, label);
}

void ProgramEditing::refreshPanel() {
    views_.properties->refresh();
}

void ProgramEditing::startRowPreview() {
    // The current row is bounded by workingCount rather than committedCount as in deleteRow, so a
    // row past the committed ones can still be previewed.
    const bool hasRow = editor_.activeProgram() >= 0 && editor_.currentRow() >= 0 &&
                        editor_.currentRow() < editor_.program().workingCount();
    views_.cross->showRow(hasRow ? &editor_.currentItem() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Program preview

void ProgramEditing::stopProgramPreview() {
    // Stopping goes through the toggle, so the buttons and the panel are restored in one place.
    if (views_.cross->programPreviewRunning())
        toggleProgramPreview(preview_.program());
}

int ProgramEditing::previewKeyTarget() const {
    return preview_.keyTarget(context_.app().ActiveProgram);
}

void ProgramEditing::toggleProgramPreview(int program) {
    // When the preview runs, stopping it shows the panel's editing part again, resets every list's
    // button to PREVIEW and previews the current row again.
    if (views_.cross->programPreviewRunning()) {
        views_.cross->stopProgramPreview();
        preview_.stop();
        views_.properties->setEditingShown(true);
        for (ProgramListView* view : views_.lists)
            view->previewButton()->setText(
                context_.message("StartPreview", QStringLiteral("PREVIEW")));
        startRowPreview();
        return;
    }
    // When preview_ refuses to start for this committed count, nothing changes.
    if (!preview_.start(program, context_.app().displayProgram(program).committedCount()))
        return;
    views_.properties->setEditingShown(false);
    list(program).previewButton()->setText(context_.message("StopPreview", QStringLiteral("STOP")));
    views_.cross->startProgramPreview([this] { showNextPreviewRow(); });
    // Selecting row 0 shows the first row. Later rows come from the cross's callback through
    // showNextPreviewRow.
    selectRowOf(program, 0);
}

void ProgramEditing::showNextPreviewRow() {
    // A callback queued before a stop can still arrive, so both the cross and preview_ must still
    // report running.
    if (!views_.cross->programPreviewRunning() || !preview_.running())
        return;
    const int program = preview_.program();
    // preview_ picks the next row from the current row and the committed count; with no value
    // nothing more is shown.
    const auto next = preview_.next(editor_.currentRow(),
                                    context_.app().displayProgram(program).committedCount());
    if (next)
        selectRowOf(program, *next);
}

} // namespace halvane::gui
