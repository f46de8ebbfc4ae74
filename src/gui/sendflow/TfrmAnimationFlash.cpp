/*
 * Lets the user pick which animations a program plays. prepare creates an AnimationSelection for
 * the program, fills the "Classic" and "Specific" lists from its entries and shows the first one.
 * Checking an item goes through the selection, which may refuse it at the limit or ask about
 * random play; the speed and stop sliders and the static radio push their values into the
 * selection and show the entry again. OK hands the selection to replaceAnimationRows and emits
 * animationsApplied. IsInitComplete is false while code itself sets widgets, so their signals do
 * not feed back into the selection; prepare or choose must run before the handlers do anything.
 */
#include "gui/sendflow/TfrmAnimationFlash.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/editing/AnimationRowReplacement.h"
#include "core/editing/ProgramEditor.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/SendJob.h"
#include "gui/sendflow/FlowTexts.h"
#include "ui_TfrmAnimationFlash.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QMovie>

namespace halvane::gui {

namespace {
// Each item holds its index in selection_->entries(), so either list maps an item back to its
// entry.
constexpr int kEntryRole = Qt::UserRole + 1;
const QColor kBlue(0x15, 0x4f, 0xc1);
const QColor kGrey(0x9e, 0x9e, 0x9e);
} // namespace

TfrmAnimationFlash::TfrmAnimationFlash(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::frmAnimationFlash>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(850, 561);
    movie_ = new QMovie(this);
    ui_->imgPreview->setMovie(movie_);
    // Loop the preview forever, whatever the file's own loop count says.
    connect(movie_, &QMovie::finished, movie_, &QMovie::start);

    // askRandomPlay and tell are replaceable; these defaults use message boxes, with No as the
    // default answer.
    askRandomPlay = [this](const QString& caption, const QString& text) {
        return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    tell = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };

    for (QListWidget* list : {ui_->lstClassic, ui_->lstSpecific}) {
        connect(list, &QListWidget::itemChanged, this,
                [this](QListWidgetItem* item) { itemChecked(item); });
        // A null current item, as when a list is cleared, is ignored.
        connect(list, &QListWidget::currentItemChanged, this,
                [this](QListWidgetItem* item, QListWidgetItem*) {
                    if (item)
                        itemClicked(item);
                });
    }
    connect(ui_->tbSpeed, &QSlider::valueChanged, this, [this](int position) {
        // The entry is shown again only when the selection accepts the new position, which
        // refreshes the preview and the other settings.
        if (IsInitComplete && selection_ && selection_->setSpeedPosition(position))
            SelectList(selection_->selected());
    });
    connect(ui_->tbStop, &QSlider::valueChanged, this, [this](int position) {
        if (IsInitComplete && selection_ && selection_->setStopPosition(position))
            SelectList(selection_->selected());
    });
    connect(ui_->rbStaticYes, &QRadioButton::toggled, this, [this](bool yes) {
        if (IsInitComplete && selection_ && selection_->setStatic(yes))
            SelectList(selection_->selected());
    });
    connect(ui_->btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

TfrmAnimationFlash::~TfrmAnimationFlash() = default;

void TfrmAnimationFlash::prepare(int program, editing::ProgramEditor& editor) {
    // SetVCLProperties: the settings stay grey until an entry is shown.
    IsInitComplete = false;
    editor_ = &editor;
    program_ = program;
    appended_ = 0;
    // Replaces any selection left from an earlier prepare.
    selection_.emplace(context_, program);
    ui_->btnOk->setEnabled(false);
    ui_->grpStatic->setEnabled(false);
    ui_->grpSpeed->setEnabled(false);
    ui_->grpStop->setEnabled(false);
    fillLists();
    // When the selection refuses index 0, the settings and OK stay disabled.
    SelectList(0);
    ui_->btnOk->setFocus();
    // With no entry checked, context_.RandomAnswer is reset to 0.
    if (selection_->GetCheckedCount() == 0)
        context_.RandomAnswer = 0;
    ui_->lblLimit->setText(
        QString::fromStdString(selection_->limitText(limitLabelText.toStdString())));
    IsInitComplete = true;
}

std::optional<int> TfrmAnimationFlash::choose(int program, editing::ProgramEditor& editor) {
    prepare(program, editor);
    // Cancel gives nullopt; OK gives the count from replaceAnimationRows, which may be 0.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return appended_;
}

void TfrmAnimationFlash::fillLists() {
    // Saving and restoring the guard keeps a call from prepare from re-opening it early;
    // setCheckState below emits itemChanged, which itemChecked then ignores.
    const bool before = IsInitComplete;
    IsInitComplete = false;
    ui_->lstClassic->clear();
    ui_->lstSpecific->clear();
    const auto& entries = selection_->entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const animations::AnimationEntry& e = entries[static_cast<std::size_t>(i)];
        QListWidget* list = e.classic ? ui_->lstClassic : ui_->lstSpecific;
        // A catalogue entry without a name still needs a caption the user can pick.
        const QString caption =
            e.name.empty()
                ? flowText(context_.messageTexts, "AnimationNumber", "Animation %1").arg(i + 1)
                : QString::fromStdString(e.name);
        auto* item = new QListWidgetItem(caption, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(kEntryRole, i);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    }
    paintLists();
    IsInitComplete = before;
}

QListWidgetItem* TfrmAnimationFlash::itemOf(int entry) const {
    // Searches both lists in order; nullptr when no item holds that entry.
    for (QListWidget* list : {ui_->lstClassic, ui_->lstSpecific})
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->data(kEntryRole).toInt() == entry)
                return list->item(r);
    return nullptr;
}

void TfrmAnimationFlash::paintLists() {
    // Checked: blue in "Classic", black in "Specific"; once the limit is reached the
    // unchecked ones turn grey.
    const bool locked = !selection_->IsLockList();
    for (QListWidget* list : {ui_->lstClassic, ui_->lstSpecific}) {
        const bool classic = list == ui_->lstClassic;
        for (int r = 0; r < list->count(); ++r) {
            QListWidgetItem* item = list->item(r);
            const bool checked = item->checkState() == Qt::Checked;
            QColor colour = classic ? kBlue : palette().color(QPalette::Text);
            if (!checked && locked)
                colour = kGrey;
            item->setForeground(colour);
        }
    }
    // Rows kept in the program count with the checked entries: 3 checked and 2 kept with a limit
    // of 8 read "5 of 8 animations chosen".
    ui_->lblCount->setText(
        flowText(context_.messageTexts, "AnimationsChosen", "%1 of %2 animations chosen")
            .arg(selection_->GetCheckedCount() + selection_->keptRows())
            .arg(selection_->limit()));
}

void TfrmAnimationFlash::SelectList(int index) {
    // Without a selection, or when it refuses the index, no widget is touched.
    if (!selection_ || !selection_->SelectList(index))
        return;
    const bool before = IsInitComplete;
    // Setting the sliders and radios below would otherwise call back into the selection.
    IsInitComplete = false;
    ui_->btnOk->setEnabled(true);
    ui_->grpStatic->setEnabled(true);
    ui_->grpStop->setEnabled(true);
    ui_->tbSpeed->setValue(selection_->speedPosition());
    ui_->tbStop->setValue(selection_->stopPosition());
    const animations::AnimationEntry& e = selection_->entries()[static_cast<std::size_t>(index)];
    // Check_BB equal to 1 checks "Yes"; any other value checks "No".
    const bool isStatic = e.data.Check_BB == 1;
    ui_->rbStaticYes->setChecked(isStatic);
    ui_->rbStaticNo->setChecked(!isStatic);
    ui_->grpSpeed->setEnabled(selection_->speedEnabled());

    // The catalogue path is looked up with the 1-based entry number, the static choice and the
    // interface language.
    const auto relative = animationPreviewPath(context_.animationCatalogue, index + 1, isStatic,
                                               context_.settings.language(), "gif");
    const QString file =
        relative ? QString::fromStdString(context_.pathInFolder(*relative).string()) : QString();
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        // The file is reloaded only when it differs, so showing the same entry again only changes
        // the running preview's speed.
        if (file != previewFile_) {
            movie_->stop();
            movie_->setFileName(file);
        }
        movie_->setSpeed(animations::AnimationSelection::GetGifSpeed(e.data.inspeed));
        if (movie_->state() != QMovie::Running)
            movie_->start();
        previewFile_ = file;
    }
    // A missing preview leaves the previous picture.
    IsInitComplete = before;
}

void TfrmAnimationFlash::itemClicked(QListWidgetItem* item) {
    if (!IsInitComplete)
        return;
    SelectList(item->data(kEntryRole).toInt());
}

QString TfrmAnimationFlash::randomCaption(QString* text) const {
    i18n::MessageTexts texts = context_.messageTexts;
    // Works on a copy: when RandomEnable_Tip is missing, the language's messages are loaded into
    // the copy only, and a failed load is ignored.
    if (texts.text("RandomEnable_Tip").empty())
        (void)applyLanguageMessages(texts, context_.programFolder, context_.settings.language());
    auto [caption, body] = link::randomPlayQuestion(texts);
    // Built-in English replaces an empty caption or a missing RandomEnable_C4 body.
    if (caption.empty())
        caption = "Random play";
    if (texts.text("RandomEnable_C4").empty())
        body = "You have chosen an animation that can be played at random.\n\nEnable random "
               "play?";
    *text = QString::fromStdString(body);
    return QString::fromStdString(caption);
}

void TfrmAnimationFlash::itemChecked(QListWidgetItem* item) {
    if (!IsInitComplete || !selection_)
        return;
    const int index = item->data(kEntryRole).toInt();
    const bool checked = item->checkState() == Qt::Checked;
    // Stays false through setChecked and any revert, so the check state changes below do not
    // re-enter this handler.
    IsInitComplete = false;
    const animations::CheckOutcome outcome = selection_->setChecked(index, checked);
    // A refused check is undone, the colours repainted and the limit text shown; the entry is not
    // selected.
    if (outcome == animations::CheckOutcome::RefusedAtLimit) {
        item->setCheckState(Qt::Unchecked);
        IsInitComplete = true;
        paintLists();
        if (tell)
            tell(ui_->lblLimit->text());
        return;
    }
    // Its currentItemChanged reaches itemClicked while the guard is still down and is ignored;
    // SelectList below shows the entry.
    if (item->listWidget())
        item->listWidget()->setCurrentItem(item);
    IsInitComplete = true;
    if (outcome == animations::CheckOutcome::AskRandomPlay) {
        QString text;
        const QString caption = randomCaption(&text);
        // With no askRandomPlay set, the answer is no.
        selection_->answerRandomQuestion(askRandomPlay && askRandomPlay(caption, text));
    }
    SelectList(index);
    paintLists();
}

void TfrmAnimationFlash::btnOkClick() {
    if (!selection_ || !editor_)
        return;
    // The program is edited through the editor; the signal carries the row count and whether any
    // entry is checked, then accept lets choose return that count.
    appended_ = editing::replaceAnimationRows(*editor_, *selection_);
    emit animationsApplied(program_, appended_, selection_->GetCheckedCount() > 0);
    accept();
}

} // namespace halvane::gui
