/*
 * The master/slave dialog. Each time it is shown, FormShow builds one radio button and one result
 * label per profile sign and preselects the sign the settings give. Set and Unset write the
 * settings, turn them into assignments and hand these to the sendAssignments hook. The job's
 * outcome comes back through the done callback to showOutcome, which colours each row. Hiding the
 * dialog frees the rows.
 */
#include "gui/sendflow/TFormSetMain.h"

#include "core/app/DeviceProfiles.h"
#include "gui/sendflow/FlowTexts.h"
#include "ui_TFormSetMain.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace halvane::gui {

TFormSetMain::TFormSetMain(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::FormSetMain>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
    connect(ui_->btnUnSet, &QPushButton::clicked, this, [this] { btnUnSetClick(); });
    connect(ui_->btnReSet, &QPushButton::clicked, this, [this] { btnReSetClick(); });
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TFormSetMain::~TFormSetMain() = default;

// The rows are rebuilt for each showing before the base class shows the dialog.
void TFormSetMain::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TFormSetMain::hideEvent(QHideEvent* event) {
    // Closing frees the rows made for this showing.
    clearRows();
    QDialog::hideEvent(event);
}

void TFormSetMain::clearRows() {
    // deleteLater defers the deletion to the event loop. The lists are emptied at once, so no
    // later call reaches those rows.
    for (QRadioButton* b : buttons_)
        b->deleteLater();
    for (QLabel* l : results_)
        l->deleteLater();
    buttons_.clear();
    results_.clear();
}

void TFormSetMain::FormShow() {
    clearRows();
    signs_ = app::DeviceProfiles(context_.programFolder).list();
    // Whether the buttons are enabled and which sign is preselected come from the settings.
    const app::MasterSlaveState state = masterSlaveStateOnShow(context_.settings, signs_);
    auto* grid = ui_->layoutSigns;
    for (std::size_t i = 0; i < signs_.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(signs_[i]), ui_->grpSigns);
        button->setToolTip(flowText(context_.messageTexts, "MasterHint",
                                    "Make this cross the master of the crosses of its model"));
        button->setEnabled(state.buttonsEnabled);
        auto* result = new QLabel(ui_->grpSigns);
        // A failure's sentence is long: it wraps instead of being cut at the window's edge.
        result->setWordWrap(true);
        result->setAccessibleName(
            flowText(context_.messageTexts, "MasterResultFor", "Result for %1")
                .arg(QString::fromStdString(signs_[i])));
        grid->addWidget(button, static_cast<int>(i), 0);
        grid->addWidget(result, static_cast<int>(i), 1);
        buttons_.push_back(button);
        results_.push_back(result);
    }
    // A selected index beyond the rows is ignored.
    if (state.selected && *state.selected < buttons_.size())
        buttons_[*state.selected]->setChecked(true);
    ui_->lblNone->setVisible(signs_.empty());
    ui_->lblNotice->clear();
    ui_->lblNotice->hide();
    adjustSize();
}

QStringList TFormSetMain::signs() const {
    QStringList list;
    for (const std::string& s : signs_)
        list << QString::fromStdString(s);
    return list;
}

QString TFormSetMain::selectedSign() const {
    for (QRadioButton* b : buttons_)
        if (b->isChecked())
            return b->text();
    return {};
}

void TFormSetMain::selectSign(const QString& serial) {
    for (QRadioButton* b : buttons_)
        if (b->text() == serial)
            b->setChecked(true);
}

bool TFormSetMain::choiceEnabled() const {
    // Every button gets the same enabled state, from FormShow or Reset, so the first one stands
    // for all.
    return !buttons_.empty() && buttons_.front()->isEnabled();
}

QString TFormSetMain::resultText(const QString& serial) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->text() == serial)
            return results_[i]->text();
    return {};
}

void TFormSetMain::btnSetClick() {
    // With no sign checked, setMaster still runs and may report a settings problem, but nothing is
    // sent.
    const std::string master = selectedSign().toStdString();
    std::optional<Error> problem;
    const auto assignments = setMaster(context_.settings, signs_, master, &problem);
    ui_->lblNotice->setText(problem ? flowText(context_.messageTexts, "SettingsNotSaved",
                                               "The settings were not saved: %1")
                                          .arg(errorSentence(context_.messageTexts, *problem))
                                    : QString());
    ui_->lblNotice->setVisible(problem.has_value());
    if (master.empty())
        return;
    send(assignments);
}

void TFormSetMain::btnUnSetClick() {
    // No sign stays selected.
    for (QRadioButton* b : buttons_) {
        // An auto-exclusive radio button that is checked cannot be unchecked directly, so
        // exclusivity is lifted around the change.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    std::optional<Error> problem;
    const auto assignments = unsetMaster(context_.settings, signs_, &problem);
    ui_->lblNotice->setText(problem ? flowText(context_.messageTexts, "SettingsNotSaved",
                                               "The settings were not saved: %1")
                                          .arg(errorSentence(context_.messageTexts, *problem))
                                    : QString());
    ui_->lblNotice->setVisible(problem.has_value());
    send(assignments);
}

void TFormSetMain::btnReSetClick() {
    // Reset re-enables the choice and clears the results without touching the settings.
    for (QRadioButton* b : buttons_)
        b->setEnabled(true);
    for (QLabel* l : results_)
        l->clear();
}

void TFormSetMain::send(const std::vector<app::MasterAssignment>& assignments) {
    // With no assignments the rows keep their old results. Without the hook they stay at
    // "waiting…".
    if (assignments.empty())
        return;
    for (QLabel* l : results_)
        l->setText(flowText(context_.messageTexts, "StepWaiting", "waiting…"));
    if (!sendAssignments)
        return;
    // The dialog may be destroyed before the job ends, and the callback then does nothing.
    QPointer<TFormSetMain> self(this);
    sendAssignments(assignments, [self](const services::JobOutcome& outcome) {
        if (self)
            self->showOutcome(outcome);
    });
}

void TFormSetMain::showOutcome(const services::JobOutcome& outcome) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        // Each row defaults to the refusal sentence or "not sent", in red. A matching sign outcome
        // overrides it: green "OK" for Succeeded, "stopped" still in red, or else the outcome's
        // text.
        QString text = outcome.refused ? errorSentence(context_.messageTexts, *outcome.refused)
                                       : flowText(context_.messageTexts, "StepNotSent", "not sent");
        QString colour = QStringLiteral("#c62828");
        for (const services::SignOutcome& s : outcome.signs) {
            if (s.sign != signs_[i])
                continue;
            if (s.state == services::SignOutcome::State::Succeeded) {
                text = flowText(context_.messageTexts, "StepOk", "OK");
                colour = QStringLiteral("#1b7f2a");
            } else if (s.state == services::SignOutcome::State::Stopped) {
                text = flowText(context_.messageTexts, "StepStopped", "stopped");
            } else {
                text = QString::fromStdString(services::outcomeText(context_.messageTexts, s));
            }
        }
        results_[i]->setText(text);
        results_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    }
    // Taller for wrapped sentences, never narrower or shorter than the user made it.
    if (isVisible() && layout()) {
        // The layout is activated so that the wrapped labels' heights count. The dialog grows only
        // when the needed height exceeds its current one.
        layout()->activate();
        const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                         : layout()->totalSizeHint().height();
        if (needed > height())
            resize(width(), needed);
    }
}

} // namespace halvane::gui
