/*
 * A device selection dialog over an app::DeviceSelection model. User changes in the list and the
 * radio buttons go to the model, and refresh() then rewrites every widget from the model. filling_
 * stops the widget signals raised during that rewrite from feeding back into the model. "OK"
 * confirms the selection into the context and rebuilds the animation list, collects every failure
 * as text in problems_, and accepts the dialog in any case.
 */
#include "gui/sendflow/TFRegeditShow.h"

#include "core/animations/AnimationCatalogue.h"
#include "core/i18n/MessageTexts.h"
#include "ui_TFRegeditShow.h"

#include <QListWidgetItem>
#include <QMessageBox>

#include <stdexcept>

namespace halvane::gui {

TFRegeditShow::TFRegeditShow(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::FRegeditShow>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // lbl3 stays hidden; its text serves only as an argument to masterDisplayText.
    ui_->lbl3->hide();
    connect(ui_->CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { CheckListBox1ItemChanged(item); });
    // Moving the current row moves the model's cursor, but not while refresh is setting the row.
    connect(ui_->CheckListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && selection_ && row >= 0)
            selection_->select(static_cast<std::size_t>(row));
    });
    // The master field shows only when the model accepted "yes".
    connect(ui_->rbYes, &QRadioButton::toggled, this, [this](bool yes) {
        if (filling_ || !selection_)
            return;
        selection_->chooseSynchronisation(yes);
        ui_->edtMaster->setVisible(selection_->synchronisationYes());
    });
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

TFRegeditShow::~TFRegeditShow() = default;

// problems_ is reset, so problems() only ever reports the latest "OK". History signs replace the
// device profiles of the program folder.
void TFRegeditShow::prepare(const std::optional<std::vector<std::string>>& historySigns) {
    problems_.clear();
    if (historySigns)
        selection_ = app::DeviceSelection::fromSigns(*historySigns);
    else
        selection_ =
            app::DeviceSelection::fromProfiles(app::DeviceProfiles(context_.programFolder));
    refresh();
}

bool TFRegeditShow::choose(const std::optional<std::vector<std::string>>& historySigns) {
    prepare(historySigns);
    return exec() == QDialog::Accepted;
}

void TFRegeditShow::refresh() {
    filling_ = true;
    const auto& entries = selection_->entries();
    QListWidget* list = ui_->CheckListBox1;
    // The items are rebuilt only when the count changes. Otherwise only their check states are
    // rewritten below.
    if (list->count() != static_cast<int>(entries.size())) {
        list->clear();
        for (const auto& e : entries) {
            auto* item = new QListWidgetItem(QString::fromStdString(e.serial), list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        list->item(static_cast<int>(i))
            ->setCheckState(entries[i].checked ? Qt::Checked : Qt::Unchecked);
    if (const auto cursor = selection_->cursor())
        list->setCurrentRow(static_cast<int>(*cursor));

    // The synchronisation group: offered only for several checked signs of the same model;
    // every change of the checks resets the choice to "no".
    const bool possible = selection_->synchronisationPossible();
    ui_->grpSync->setEnabled(possible);
    ui_->rbNo->setChecked(!selection_->synchronisationYes());
    ui_->rbYes->setChecked(selection_->synchronisationYes());
    ui_->edtMaster->setText(possible ? QString::fromStdString(selection_->masterDisplayText(
                                           ui_->lbl3->text().toStdString()))
                                     : QString());
    ui_->edtMaster->setVisible(possible && selection_->synchronisationYes());
    // "OK" needs at least one checked sign.
    ui_->btnOK->setEnabled(selection_->checkedCount() > 0);
    filling_ = false;
}

void TFRegeditShow::CheckListBox1ItemChanged(QListWidgetItem* item) {
    if (filling_ || !selection_)
        return;
    const int row = ui_->CheckListBox1->row(item);
    if (row < 0)
        return;
    const bool checked = item->checkState() == Qt::Checked;
    // The model is toggled only when the check differs from it. The model may change other
    // entries' checks, and refresh shows them without re-entering here.
    if (selection_->entries()[static_cast<std::size_t>(row)].checked != checked)
        selection_->toggle(static_cast<std::size_t>(row));
    refresh();
}

// A confirm failure and a failed animation list both become problem texts. The dialog is accepted
// anyway, so choose() returns true.
void TFRegeditShow::btnOKClick() {
    if (!selection_)
        return;
    app::DeviceProfiles profiles(context_.programFolder);
    problems_.clear();
    for (const Error& problem :
         selection_->confirm(profiles, context_.deviceSelection, context_.sendDatabase))
        problems_.push_back(i18n::errorText(context_.messageTexts, problem));
    if (auto listed = GetAnimationList(context_.animationCatalogue, context_.settings,
                                       context_.programFolder, context_.deviceSelection.signTypeId,
                                       context_.deviceSelection.fpPresent);
        !listed)
        problems_.push_back(i18n::errorText(context_.messageTexts, listed.error()));
    accept();
}

} // namespace halvane::gui
