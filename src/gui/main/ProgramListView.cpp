/*
 * Builds one program's list panel from its designed form and relays the user's actions as signals
 * carrying a row or a direction. The program number picks an entry of kNames, which names every
 * control and gives the title, the list hint and whether Ctrl-click copies date windows. showRows
 * refills the list with filling_ set, so the list's own change signals are not forwarded during
 * the refill. An event filter on the list and its viewport turns Delete into deleteRequested and
 * tracks the Control key for the Ctrl-click copy.
 */
#include "gui/main/ProgramListView.h"

#include "ui_ProgramListView.h"

#include "gui/GuiContext.h"

#include "core/program/KindCodes.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace halvane::gui {

namespace {

// The designed names of each program's controls, and the texts shown until a language gives
// its own.
struct ListNames {
    const char* title;
    const char* list;
    const char* up;
    const char* down;
    const char* remove;
    const char* removeAll;
    const char* preview;
    const char* send;
    const char* titleText;
    const char* listHint;
    bool copiesDateWindows; // Ctrl-click copies a row's date window (normal program only)
};

// The order must match namesOf: the normal program's entry comes first, the special program's
// second.
const ListNames kNames[] = {
    {"lblNormal", "listview2", "BitBtn1", "BitBtn2", "Button3", "BitBtn3", "button16", "button6",
     "Programme normal",
     "Rows of the programme normal; the check box: the row runs during the opening hours", true},
    {"lblSpecial", "ListView3", "cxButton3", "cxButton2", "cxButton4", "cxButton1", "cxButton6",
     "cxButton5", "Programme de garde",
     "Rows of the programme de garde; the check box: the row runs during the opening hours", false},
};

// Any program number other than kSpecialProgram, negative ones included, maps to the normal entry.
const ListNames& namesOf(int program) {
    return kNames[program == program::kSpecialProgram ? 1 : 0];
}

} // namespace

// The form is set up before naming and wiring, since both reach the generated controls; the
// widget's own object name tells the two instances apart.
ProgramListView::ProgramListView(int program, QWidget* parent)
    : QWidget(parent), program_(program), ui_(std::make_unique<Ui::ProgramListView>()) {
    ui_->setupUi(this);
    setObjectName(program == program::kSpecialProgram ? QStringLiteral("SpecialProgramList")
                                                      : QStringLiteral("NormalProgramList"));
    nameControls();
    wire();
}

ProgramListView::~ProgramListView() = default;

// Each of the eight controls takes its program's designed name from the entry, so the two lists in
// one window carry different object names.
void ProgramListView::nameControls() {
    const ListNames& names = namesOf(program_);
    const std::pair<QWidget*, const char*> controls[] = {
        {ui_->lblTitle, names.title},     {ui_->rows, names.list},
        {ui_->btnUp, names.up},           {ui_->btnDown, names.down},
        {ui_->btnDelete, names.remove},   {ui_->btnDeleteAll, names.removeAll},
        {ui_->btnPreview, names.preview}, {ui_->btnSend, names.send}};
    for (const auto& [control, name] : controls)
        control->setObjectName(QString::fromLatin1(name));
    ui_->lblTitle->setText(QString::fromUtf8(names.titleText));
    ui_->rows->setToolTip(QString::fromUtf8(names.listHint));
    // The send button is the action a user is led to.
    ui_->btnSend->setStyleSheet(QStringLiteral("QPushButton:enabled { background: #1565c0; color: "
                                               "white; font-weight: 600; border-radius: 4px; }"));
}

// Both the list and its viewport are filtered: key presses arrive at the list, mouse presses at
// the viewport. A click on a different row can emit rowChosen twice, once from each of the first
// two connections; a negative current row, as when the list empties, is not forwarded.
void ProgramListView::wire() {
    ui_->rows->installEventFilter(this);
    ui_->rows->viewport()->installEventFilter(this);
    connect(ui_->rows, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0)
            emit rowChosen(row);
    });
    connect(ui_->rows, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!filling_)
            emit rowChosen(ui_->rows->row(item));
    });
    // Reports the item's check state as it is after the change.
    connect(ui_->rows, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!filling_)
            emit checkToggled(ui_->rows->row(item), item->checkState() == Qt::Checked);
    });
    // Up sends -1 and down sends +1; the receiver applies the direction.
    connect(ui_->btnUp, &QToolButton::clicked, this, [this] { emit moveRequested(-1); });
    connect(ui_->btnDown, &QToolButton::clicked, this, [this] { emit moveRequested(+1); });
    connect(ui_->btnDelete, &QToolButton::clicked, this, &ProgramListView::deleteRequested);
    connect(ui_->btnDeleteAll, &QToolButton::clicked, this, &ProgramListView::deleteAllRequested);
    connect(ui_->btnPreview, &QPushButton::clicked, this, &ProgramListView::previewRequested);
    connect(ui_->btnSend, &QPushButton::clicked, this, &ProgramListView::sendRequested);
}

QListWidget* ProgramListView::list() const {
    return ui_->rows;
}

QPushButton* ProgramListView::previewButton() const {
    return ui_->btnPreview;
}

QPushButton* ProgramListView::sendButton() const {
    return ui_->btnSend;
}

// The send and preview buttons are left alone here; setSendable sets those.
void ProgramListView::setRowControlsEnabled(bool enabled) {
    for (QWidget* control :
         {static_cast<QWidget*>(ui_->rows), static_cast<QWidget*>(ui_->btnUp),
          static_cast<QWidget*>(ui_->btnDown), static_cast<QWidget*>(ui_->btnDelete),
          static_cast<QWidget*>(ui_->btnDeleteAll)})
        control->setEnabled(enabled);
}

void ProgramListView::setSendable(bool sendable) {
    ui_->btnSend->setEnabled(sendable);
    ui_->btnPreview->setEnabled(sendable);
}

QString ProgramListView::title() const {
    return ui_->lblTitle->text();
}

void ProgramListView::setTitle(const QString& title) {
    ui_->lblTitle->setText(title);
}

// Items are counted as visibleItems returns them, and the same index reads rows.rows for the kind
// code. A caption ending in ':' whose nameint is an animation code gets label(nameint) appended.
// The selection is kept only when currentRow lies in 0 to committedCount - 1: with 5 committed
// rows, a value of 5 or -1 leaves no row selected.
void ProgramListView::showRows(const program::DisplayProgram& rows, int currentRow,
                               const AnimationLabel& label) {
    // filling_ blocks the three forwarding lambdas while clear, the new items and setCurrentRow
    // emit their own signals.
    filling_ = true;
    ui_->rows->clear();
    int index = 0;
    for (const program::ProgramListItem& item : rows.visibleItems()) {
        QString caption = toQString(item.caption);
        // An animation without a name in the language file is shown by its number.
        const program::DisplayItem& columns = rows.rows[static_cast<std::size_t>(index++)];
        if (caption.endsWith(QLatin1Char(':')) && program::isAnimationCode(columns.nameint))
            caption += label(columns.nameint);
        auto* row = new QListWidgetItem(caption, ui_->rows);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    ui_->rows->setCurrentRow(currentRow >= 0 && currentRow < rows.committedCount() ? currentRow
                                                                                   : -1);
    filling_ = false;
}

// Only the list and its viewport are handled here; other objects go to the base filter. Delete is
// swallowed and becomes deleteRequested. Pressing Control remembers the current row as the copy
// source, but only in the list whose entry copies date windows; releasing Control forgets it.
// Mouse presses on the viewport go to mousePressed and fall through to the base filter when it
// declines.
bool ProgramListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui_->rows && watched != ui_->rows->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            emit deleteRequested();
            return true;
        }
        if (key->key() == Qt::Key_Control && namesOf(program_).copiesDateWindows) {
            ctrlPressed_ = true;
            ctrlRow_ = ui_->rows->currentRow();
        }
    } else if (event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
            ctrlPressed_ = false;
            ctrlRow_ = -1;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == ui_->rows->viewport()) {
        return mousePressed(event) || QWidget::eventFilter(watched, event);
    }
    return QWidget::eventFilter(watched, event);
}

// Consumes the click only when Control is held, a source row was remembered, the click hits a row,
// and that row differs from the source. For example, Control held on row 2 and a click on row 4
// emits dateWindowCopyRequested(2, 4), and the press never reaches the list, so row 4 is not
// selected.
bool ProgramListView::mousePressed(QEvent* event) {
    if (!namesOf(program_).copiesDateWindows)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int target = ui_->rows->indexAt(mouse->position().toPoint()).row();
    if (!ctrlPressed_ || ctrlRow_ < 0 || target < 0 || target == ctrlRow_)
        return false;
    emit dateWindowCopyRequested(ctrlRow_, target);
    return true;
}

} // namespace halvane::gui
