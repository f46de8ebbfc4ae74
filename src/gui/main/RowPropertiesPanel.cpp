/*
 * Shows and edits the editor's current row in the main window, passing each user change to the
 * core ProgramEditor and redrawing the panel from the editor's state. The three wire methods
 * connect the form's controls to editor setters. An accepted change goes through edited, which
 * refreshes the panel and emits rowChanged. refresh and the show methods write into the same
 * controls, so they set updating_ and the handlers ignore signals while it is set. The two line
 * edits of the mbtext2 kind are also filtered key by key against isFiveBySevenCharacter.
 */
#include "gui/main/RowPropertiesPanel.h"

#include "ui_RowPropertiesPanel.h"

#include "gui/GuiContext.h"
#include "gui/main/AnimationLabel.h"
#include "gui/main/EditorCalls.h"

#include "core/animations/AnimationLanguageTexts.h"
#include "core/animations/RowFactory.h"
#include "core/program/RowKinds.h"
#include "core/services/AppContext.h"

#include <QFontMetrics>
#include <QKeyEvent>

namespace halvane::gui {

namespace {

// Marks the clock size button that matches the current row; the other buttons get an empty style.
const QString kChosenSizeStyle = QStringLiteral("color: #1b8a2e; font-weight: 700;");

// The window's own text when the font can draw every character of it, else the fallback (the
// system may have no font for the Chinese texts of the window).
QString drawableOr(const QString& text, const QString& fallback, const QFont& font) {
    // Checks the text one code point at a time, so a single missing character is enough to return
    // the fallback; an empty text has nothing to check and is returned as it is.
    const QFontMetrics metrics(font);
    for (const uint c : text.toUcs4())
        if (!metrics.inFontUcs4(c))
            return fallback;
    return text;
}

} // namespace

// Wiring comes last, after the form, the size texts and the styles are set.
RowPropertiesPanel::RowPropertiesPanel(GuiContext& context, animations::ProgramEditor& editor,
                                       QWidget* parent)
    : QWidget(parent), context_(context), editor_(editor),
      ui_(std::make_unique<Ui::RowPropertiesPanel>()) {
    ui_->setupUi(this);
    // The size list's own entries need a font that has them; where the system has none,
    // their meaning is shown instead of empty boxes.
    const QStringList sizeNames = {QStringLiteral("Petit"), QStringLiteral("Moyen"),
                                   QStringLiteral("Grand")};
    // Each entry gets the item text keyed by tpform, cbb1 and its index, with its own text as the
    // default. The loop stops at whichever is shorter, the list or the three names.
    for (int i = 0; i < ui_->cbb1->count() && i < sizeNames.size(); ++i)
        ui_->cbb1->setItemText(
            i, drawableOr(context_.item("tpform", "cbb1", i, ui_->cbb1->itemText(i)), sizeNames[i],
                          ui_->cbb1->font()));
    ui_->OK->setStyleSheet(QStringLiteral("QPushButton:enabled { background: #2e7d32; color: "
                                          "white; font-weight: 600; border-radius: 4px; }"));
    // The hint line shows texts of the shell's status texts, put on it by key.
    ui_->lblHint->setProperty("halvaneKind", QStringLiteral("Other"));
    wireEdits();
    wireOptions();
    wireLines();
}

RowPropertiesPanel::~RowPropertiesPanel() = default;

QPushButton* RowPropertiesPanel::okButton() const {
    return ui_->OK;
}

// Called by each handler after its editor call. A refused edit leaves the panel as it was and
// sends nothing; an accepted one redraws everything from the editor and then tells listeners.
void RowPropertiesPanel::edited(bool accepted) {
    if (!accepted)
        return;
    refresh();
    emit rowChanged();
}

// `texts` refers into the app context and is captured by reference in the lambdas below, so the
// context must outlive these connections.
void RowPropertiesPanel::wireEdits() {
    const i18n::MessageTexts& texts = context_.app().messageTexts;
    auto problem = [this](const QString& text) { emit this->problem(text); };
    // A click on an animation creates an animation row through the editor; OK is enabled and
    // animationRowCreated emitted only when that succeeds.
    connect(ui_->lst1, &QListWidget::itemClicked, this,
            [this, &texts, problem](QListWidgetItem* item) {
                const int index = ui_->lst1->row(item);
                if (editorSucceeds(
                        texts, [&] { return editor_.createAnimationRow(index); }, problem)) {
                    ui_->OK->setEnabled(true);
                    emit animationRowCreated();
                }
            });
    connect(ui_->OK, &QPushButton::clicked, this, &RowPropertiesPanel::commitRequested);
    // The entry effect, the text size and the style render a text row again.
    connect(ui_->lst2, &QComboBox::activated, this, [this, &texts, problem](int position) {
        edited(editorSucceeds(
            texts, [&] { return editor_.setEntryEffect(position); }, problem));
    });
    connect(ui_->cbb1, &QComboBox::activated, this, [this, &texts, problem](int entry) {
        edited(editorSucceeds(
            texts, [&] { return editor_.setTextSizeEntry(entry); }, problem));
    });
    // Each toggle reads all three buttons, so the style sent keeps the other two settings. The
    // panel is then refreshed whatever tryEdit returned.
    for (QToolButton* button : {ui_->Button4, ui_->Button10, ui_->Button11})
        connect(button, &QToolButton::toggled, this, [this, &texts, problem] {
            if (updating_)
                return;
            const program::TextEditorStyle style{
                ui_->Button4->isChecked(), ui_->Button10->isChecked(), ui_->Button11->isChecked()};
            tryEdit(
                texts, [&] { return editor_.setStyle(style); }, problem);
            edited(true);
        });
    // refresh's setValue also raises valueChanged, hence the updating_ check; when the setter
    // returns false, rowChanged is not sent.
    connect(ui_->inTb, &QSlider::valueChanged, this, [this](int position) {
        if (!updating_ && editor_.setSpeedPosition(position))
            emit rowChanged();
    });
    connect(ui_->stoptb, &QSlider::valueChanged, this, [this](int position) {
        if (!updating_ && editor_.setPausePosition(position))
            emit rowChanged();
    });
    connect(ui_->Memo2, &QPlainTextEdit::textChanged, this, &RowPropertiesPanel::textChanged);
}

// Connects a yes/no radio pair to one bool setter. Only the button being switched on acts, so a
// click that also switches its partner off calls the setter once: true for the yes button, false
// for the no button.
void RowPropertiesPanel::wireOptions() {
    auto option = [this](QRadioButton* yes, QRadioButton* no,
                         bool (animations::ProgramEditor::*set)(bool)) {
        for (QRadioButton* button : {yes, no})
            connect(button, &QRadioButton::toggled, this, [this, yes, button, set](bool on) {
                if (!updating_ && on)
                    edited((editor_.*set)(button == yes));
            });
    };
    option(ui_->rg1Yes, ui_->rg1No, &animations::ProgramEditor::setStatic);
    option(ui_->rg2Yes, ui_->rg2No, &animations::ProgramEditor::setCross);
    option(ui_->cxrdgrp1Yes, ui_->cxrdgrp1No, &animations::ProgramEditor::setInverse);
    // Each size button calls setClockSize on click; which button looks chosen is set by refresh.
    const std::pair<QToolButton*, program::ClockSize> sizes[] = {
        {ui_->Button7, program::ClockSize::Small},
        {ui_->Button8, program::ClockSize::Medium},
        {ui_->Button9, program::ClockSize::Large}};
    for (const auto& [button, size] : sizes)
        connect(button, &QToolButton::clicked, this,
                [this, size] { edited(editor_.setClockSize(size)); });
}

// textEdited is raised only by typing, not by showLines' setText, so redraws do not reach the
// editor. Each edit sends both lines first. Once the first line holds kFiveBySevenLineLength
// characters or more with the cursor at its end, focus moves to the start of the second line;
// emptying the second line returns focus to the end of the first.
void RowPropertiesPanel::wireLines() {
    connect(ui_->edt5, &QLineEdit::textEdited, this, [this] {
        linesChanged();
        // A full first line moves on to the second.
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
    // Key presses of both lines go through eventFilter to fiveBySevenKey before the line edits see
    // them.
    ui_->edt5->installEventFilter(this);
    ui_->edt6->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Text entry

void RowPropertiesPanel::textChanged() {
    // Acts only for the mbtext kind while a program is active. A failed setText is reported and
    // ends the method. A Refused or CutToField status is reported as a problem. Otherwise, if the
    // entry holds and the editor stored something other than what was typed, textShortened carries
    // the stored text: typing 30 characters where the row keeps 25 sends those 25.
    if (updating_ || editor_.activeProgram() < 0 ||
        editor_.currentKind() != program::TLedProgram::mbtext)
        return;
    const QString typed = ui_->Memo2->toPlainText();
    const auto entry = tryEdit(
        context_.app().messageTexts, [&] { return editor_.setText(toStdString(typed)); },
        [this](const QString& text) { emit problem(text); });
    if (!entry)
        return;
    if (entry->status == animations::TextEntryStatus::Refused ||
        entry->status == animations::TextEntryStatus::CutToField)
        emit problem(toQString(i18n::errorText(context_.app().messageTexts, entry->problem)));
    else if (*entry && toQString(editor_.currentItem().datastring) != typed)
        emit textShortened(toQString(editor_.currentItem().datastring));
    // The panel is redrawn whatever the status, so showText then puts the stored text into Memo2
    // when it differs from what was typed.
    edited(true);
}

// For the mbtext2 kind, both lines are sent together after an edit of either one. A failed call is
// reported, and edited(false) then leaves the panel untouched.
void RowPropertiesPanel::linesChanged() {
    if (updating_ || editor_.activeProgram() < 0 ||
        editor_.currentKind() != program::TLedProgram::mbtext2)
        return;
    const bool done = tryEdit(
                          context_.app().messageTexts,
                          [&] {
                              return editor_.setFiveBySevenLines(toStdString(ui_->edt5->text()),
                                                                 toStdString(ui_->edt6->text()));
                          },
                          [this](const QString& text) { emit problem(text); })
                          .has_value();
    edited(done);
}

// Returns true to swallow the key and false to let the line edit handle it. It is reached only for
// edt5 and edt6, so the cast always yields a line edit. Return or Enter in the first line, or
// Right at its end, moves to the second line, and Right puts the cursor at its start. Left at
// position 0 of the second line moves to the end of the first.
bool RowPropertiesPanel::fiveBySevenKey(QObject* watched, QKeyEvent* event) {
    auto* line = qobject_cast<QLineEdit*>(watched);
    const bool first = watched == ui_->edt5;
    QLineEdit* other = first ? ui_->edt6 : ui_->edt5;
    const int key = event->key();
    const bool atEnd = line->cursorPosition() == line->text().size();
    // Return, Enter and the arrow keys move between the two lines as on the sign's two rows.
    if (first &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Right && atEnd))) {
        other->setFocus();
        if (key == Qt::Key_Right)
            other->setCursorPosition(0);
        return true;
    }
    if (!first && key == Qt::Key_Left && line->cursorPosition() == 0) {
        other->setFocus();
        other->end(false);
        return true;
    }
    // Down from the first line or Up from the second keeps the column when the other line is at
    // least that long, else goes to column 0. Column 7 into a 5-character line lands at 0; into a
    // 9-character line it lands at 7.
    if ((first && key == Qt::Key_Down) || (!first && key == Qt::Key_Up)) {
        const int column = line->cursorPosition();
        other->setFocus();
        other->setCursorPosition(other->text().size() >= column ? column : 0);
        return true;
    }
    // Deleting keys, keys with Ctrl, Alt or Meta, and keys without printable text pass through.
    // Typed text is dropped as a whole when any character is above 0x7F or refused by
    // isFiveBySevenCharacter, which gets only ASCII characters.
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

bool RowPropertiesPanel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == ui_->edt5 || watched == ui_->edt6) && event->type() == QEvent::KeyPress)
        return fiveBySevenKey(watched, static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Showing the editor's state

bool RowPropertiesPanel::hasRow() const {
    // The index is checked against workingCount, whereas the list view selects within
    // committedCount.
    return editor_.activeProgram() >= 0 && editor_.currentRow() >= 0 &&
           editor_.currentRow() < editor_.program().workingCount();
}

// With no hint callback set, the hint line is emptied.
void RowPropertiesPanel::showHint() {
    ui_->lblHint->setText(hint_ ? hint_() : QString());
}

// Redraws every section from editor_.panel() with updating_ set, so the toggled and valueChanged
// signals that the setters raise do not reach the editor. Without a row, only the caption, the
// sections and the settings are written; the text, the lines and the sizes need the current item.
void RowPropertiesPanel::refresh() {
    updating_ = true;
    const bool row = hasRow();
    ui_->grpProperties->setEnabled(row);
    showHint();
    const animations::PropertyPanel panel = editor_.panel();
    showCaption(panel, row);
    showSections(panel, row);
    const bool text = row && panel.kind == program::TLedProgram::mbtext;
    if (row) {
        const program::DisplayItem& item = editor_.currentItem();
        if (text)
            showText(item, panel);
        if (panel.lineEditors)
            showLines(item);
        showSizesAndAnimation(item, panel);
    }
    showSettings(panel, text);
    updating_ = false;
}

void RowPropertiesPanel::showCaption(const animations::PropertyPanel& panel, bool row) {
    QString caption =
        row ? toQString(editor_.program().item(editor_.currentRow()).caption) : QString();
    // Date, time and temperature rows show a sample of what the cross will show.
    if (const program::RowKind& kind = program::rowKindOf(panel.kind); row && kind.clockFrame) {
        const app::LocalTime now = context_.app().clock.localNow();
        caption = toQString(animations::sampleText(kind, now));
    }
    ui_->memo1->setText(caption);
}

// Without a row, the caption, the text section, the entry effect list and all three option groups
// are shown, and the rest is hidden. With a row, the kind decides: mbtext shows the text editor, a
// kind with line editors shows the two lines, and mbAnimination shows the animation list in place
// of the entry effect list. Any other kind shows the caption.
void RowPropertiesPanel::showSections(const animations::PropertyPanel& panel, bool row) {
    const bool text = row && panel.kind == program::TLedProgram::mbtext;
    const bool lines = row && panel.lineEditors;
    const bool animation = row && panel.kind == program::TLedProgram::mbAnimination;
    ui_->lblRow->setVisible(!text && !lines);
    ui_->memo1->setVisible(!text && !lines);
    ui_->lblText->setVisible(text || !row);
    ui_->pnlText->setVisible(text || !row);
    ui_->lblLines->setVisible(lines);
    ui_->pnlLines->setVisible(lines);
    ui_->lblAnimations->setVisible(animation);
    ui_->lst1->setVisible(animation);
    ui_->lblSize->setVisible(row && panel.sizeButtons);
    ui_->pnlSize->setVisible(row && panel.sizeButtons);
    ui_->lblIn->setVisible(!animation);
    ui_->lst2->setVisible(!animation);
    ui_->rg1->setVisible(panel.staticOffered || !row);
    ui_->rg2->setVisible(panel.crossOffered || !row);
    ui_->cxrdgrp1->setVisible(panel.inverseOffered || !row);
}

void RowPropertiesPanel::showText(const program::DisplayItem& item,
                                  const animations::PropertyPanel& panel) {
    // The text is replaced only when it differs, with signals blocked so textChanged does not send
    // it back. The cursor goes to the end so typing continues after the text.
    if (ui_->Memo2->toPlainText() != toQString(item.datastring)) {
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
    font.setBold(editor_.style().bold);
    font.setItalic(editor_.style().italic);
    font.setUnderline(editor_.style().underline);
    ui_->Memo2->setFont(font);
    ui_->Button4->setChecked(editor_.style().bold);
    ui_->Button10->setChecked(editor_.style().italic);
    ui_->Button11->setChecked(editor_.style().underline);
    ui_->cbb1->setCurrentIndex(panel.textSizeEntry);
}

// The row text holds both lines separated by a newline, each trimmed: "AB\nCD" gives AB and CD,
// and a text without a newline leaves the second line empty.
void RowPropertiesPanel::showLines(const program::DisplayItem& item) {
    const QStringList parts = toQString(item.datastring).split(QLatin1Char('\n'));
    const QString first = parts.value(0).trimmed();
    const QString second = parts.value(1).trimmed();
    // The line being typed in keeps what the user typed.
    if (ui_->edt5->text() != first && !ui_->edt5->hasFocus())
        ui_->edt5->setText(first);
    if (ui_->edt6->text() != second && !ui_->edt6->hasFocus())
        ui_->edt6->setText(second);
}

// nameint counts animations from 1, so nameint 3 selects list entry 2. An out-of-range value
// leaves the selection as it was. An empty list is filled only after the selection attempt, so the
// row's animation is not selected on that pass.
void RowPropertiesPanel::showSizesAndAnimation(const program::DisplayItem& item,
                                               const animations::PropertyPanel& panel) {
    const std::pair<QToolButton*, program::ClockSize> sizes[] = {
        {ui_->Button7, program::ClockSize::Small},
        {ui_->Button8, program::ClockSize::Medium},
        {ui_->Button9, program::ClockSize::Large}};
    for (const auto& [button, size] : sizes)
        button->setStyleSheet(panel.clockSize == size ? kChosenSizeStyle : QString());
    if (panel.kind != program::TLedProgram::mbAnimination)
        return;
    const int position = item.nameint - 1;
    if (position >= 0 && position < ui_->lst1->count())
        ui_->lst1->setCurrentRow(position);
    if (ui_->lst1->count() == 0)
        ui_->lst1->addItems(
            animationLabels(context_.app().animationCatalogue, context_.app().messageTexts));
}

// Entries 1 to effectEntries get the entry effect names from the settings; with 4 entries,
// positions 0 to 3 exist before effectPosition is chosen. A text of spaces only counts as empty.
void RowPropertiesPanel::showSettings(const animations::PropertyPanel& panel, bool text) {
    // A text row without text offers its other properties only once something is typed.
    const bool filled = !text || !QString::fromStdString(panel.text).trimmed().isEmpty();
    ui_->lst2->clear();
    for (int n = 1; n <= panel.effectEntries; ++n)
        ui_->lst2->addItem(
            toQString(context_.app().settings.effectName(n, app::EffectList::Entry)));
    ui_->lst2->setCurrentIndex(panel.effectPosition);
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
}

// ---------------------------------------------------------------------------------------------
// New rows and the program preview

void RowPropertiesPanel::fillAnimationList() {
    updating_ = true;
    ui_->lst1->clear();
    ui_->lst1->addItems(
        animationLabels(context_.app().animationCatalogue, context_.app().messageTexts));
    ui_->lst1->setCurrentRow(0);
    updating_ = false;
}

// For mbtext, the outline size caption in the current language is added as a fourth size entry,
// but only while the list still holds exactly three entries, so later calls leave it at four. For
// mbAnimination, the animation list is rebuilt and its first entry selected.
void RowPropertiesPanel::prepareFor(program::TLedProgram kind) {
    if (kind == program::TLedProgram::mbtext && ui_->cbb1->count() == 3) {
        const animations::AnimationLanguageTexts texts(context_.app().programFolder,
                                                       context_.app().settings.language());
        ui_->cbb1->addItem(toQString(texts.outlineSizeCaption()));
    }
    if (kind == program::TLedProgram::mbAnimination)
        fillAnimationList();
}

// Memo2's text is selected so that typing replaces it; for mbtext2 the first line gets focus, and
// other kinds leave focus where it is.
void RowPropertiesPanel::focusEditorOf(program::TLedProgram kind) {
    if (kind == program::TLedProgram::mbtext) {
        ui_->Memo2->setFocus();
        ui_->Memo2->selectAll();
    } else if (kind == program::TLedProgram::mbtext2) {
        ui_->edt5->setFocus();
    }
}

void RowPropertiesPanel::setEditingShown(bool shown) {
    ui_->grpProperties->setVisible(shown);
    ui_->OK->setVisible(shown);
}

// updating_ is set only when a row is shown; with no row, switching the yes button on reaches the
// editor through setInverse(true). When a row is shown, refresh then sets the radio pair from the
// row's panel.
void RowPropertiesPanel::showFirstInverseOption() {
    const bool rowShown = editor_.activeProgram() >= 0 && editor_.currentRow() >= 0;
    updating_ = rowShown;
    ui_->cxrdgrp1Yes->setChecked(true);
    updating_ = false;
    if (rowShown)
        refresh();
}

} // namespace halvane::gui
