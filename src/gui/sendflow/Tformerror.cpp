/*
 * Drives the progress dialog through one job at a time. beginJob clears the step list, sets the
 * bar to 0 and clears the operation-finished flag in state_. follow connects a JobEventBridge's
 * signals, queued, to the slots here, which update the status label, the bar, the sign line
 * (Label2) and the step list. finishJob writes the final status, shows the help panel and a
 * summary after a failure, then sets the flag. Every close path (OK, Escape, title bar) goes
 * through closeByRule, which asks state_ whether the window may close.
 */
#include "gui/sendflow/Tformerror.h"

#include "gui/sendflow/FlowTexts.h"
#include "gui/sendflow/JobEventBridge.h"
#include "gui/sendflow/LanguagePage.h"
#include "gui/sendflow/StepTexts.h"
#include "ui_Tformerror.h"

#include <QCloseEvent>
#include <QListWidgetItem>
#include <QStyle>

namespace halvane::gui {

namespace {

// Style sheets for Label1: showStatusText uses kRed for StatusColour::Red and kGreen for every
// other colour.
const char* kGreen = "color: #1b7f2a; font-weight: bold; font-size: 14pt;";
const char* kRed = "color: #c62828; font-weight: bold; font-size: 14pt;";

// The contact link's hint on each language page, in that page's language (French, English,
// Dutch, Italian), like the page's help text.
const char* const kContactHints[4] = {"Contact après-vente", "After-sales contact",
                                      "Klantenservice", "Assistenza post-vendita"};

// Help texts per language page, as the sign's users have always read them.
const char* const kHelpTexts[4] = {
    "Vérifier que la croix est sous tension (allumée) \r\nDéplacer l'antenne en direction de "
    "la croix et réessayer\r\n\r\nSi le problème persiste, l'émetteur peut être défectueux, "
    "nous écrire: \r\n",
    "Check that the cross is energized (on)\nMove the antenna in the direction of the cross "
    "and try again\n\nIf the problem persists, the transmitter may be defective, we write: ",
    "Controleer of het kruis wordt geactiveerd (aan)\nZet de antenne in de richting van het "
    "kruis en probeer het opnieuw\n\nAls het probleem zich blijft voordoen, de zender "
    "mogelijk defect is, schrijven we: \r\n",
    "Verificare che la croce sia collegata( accesa) \nSpostare l'antenna in direzione della "
    "croce e riprovare-\nSe il problema persiste l'emettitore di segnale può essere "
    "difettoso, scrivere : \r\n",
};

// Some step or sign of the job failed (the job's own allOk also needs every sign reached).
bool anyFailed(const services::JobOutcome& outcome) {
    // Steps are checked first, then signs; an outcome with no steps and no signs counts as no
    // failure, so finishJob then shows neither the error status nor the help panel.
    for (const auto& step : outcome.steps)
        if (!step.ok())
            return true;
    for (const auto& sign : outcome.signs)
        if (sign.state != services::SignOutcome::State::Succeeded)
            return true;
    return false;
}

// Turns "\r\n" into "\n" and trims the ends, so the trailing ": \r\n" of some help texts leaves no
// blank line or space under the label.
QString cleanLines(const char* text) {
    return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

} // namespace

Tformerror::Tformerror(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::formerror>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Index i in both arrays is the language page i, the same index helpPage returns and showHelp
    // selects in pgcHelp.
    QLabel* pages[4] = {ui_->lblHelp1, ui_->lblHelp2, ui_->lblHelp3, ui_->lblHelp4};
    QLabel* links[4] = {ui_->RzURLLabel1, ui_->RzURLLabel2, ui_->RzURLLabel3, ui_->RzURLLabel4};
    const QString contact =
        QString::fromStdString(context_.settings.getString("system", "AfterSalesContact", ""));
    for (int i = 0; i < 4; ++i) {
        pages[i]->setText(cleanLines(kHelpTexts[i]));
        links[i]->setToolTip(QString::fromUtf8(kContactHints[i]));
        links[i]->setAccessibleName(QString::fromUtf8(kContactHints[i]));
        // An empty AfterSalesContact setting hides all four contact links.
        if (contact.isEmpty()) {
            links[i]->hide();
        } else {
            // A contact with an '@' and no ':' (a bare e-mail address) gets "mailto:" in front;
            // one that holds a ':', such as a web link or an address already starting with
            // "mailto:", is used as it stands.
            const QString href =
                contact.contains(QLatin1Char('@')) && !contact.contains(QLatin1Char(':'))
                    ? QStringLiteral("mailto:") + contact
                    : contact;
            // Both the target and the shown text are HTML-escaped because the setting's value goes
            // into rich text.
            links[i]->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                  .arg(href.toHtmlEscaped(), contact.toHtmlEscaped()));
        }
    }
    // A failed step's line holds a whole sentence: it wraps to the list's width rather than
    // hiding behind a sideways scroll.
    ui_->lstSteps->setWordWrap(true);
    ui_->lstSteps->setTextElideMode(Qt::ElideNone);
    ui_->lstSteps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui_->lstSteps->setResizeMode(QListView::Adjust);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The help panel and the sign line start hidden; showHelp, the sign and step slots and
    // finishJob show them when there is something to show.
    ui_->Panel1->hide();
    ui_->Label2->clear();
}

Tformerror::~Tformerror() = default;

int Tformerror::helpPage() const {
    return languagePageOf(context_.settings.language());
}

void Tformerror::beginJob(const QString& text, bool okEnabled) {
    // Clearing the flag before show() makes showEvent disable OK; the last line then sets OK as
    // the caller asked, overriding that.
    state_.jobStarted();
    // Until the new job reports whole-job progress, transport percentages move the bar again.
    wholeJobProgress_ = false;
    ui_->lstSteps->clear();
    ui_->lstSteps->hide();
    ui_->Label2->clear();
    ui_->Label2->hide();
    setPosition(0);
    showStatusText(text, link::StatusColour::Green);
    showHelp(false);
    show();
    raise();
    ui_->Button1->setEnabled(okEnabled);
}

void Tformerror::follow(JobEventBridge& bridge) {
    // Queued, so the slots run on this dialog's thread; the status signals carry int values that
    // are cast back to the key and colour enums.
    const auto q = Qt::QueuedConnection;
    connect(
        &bridge, &JobEventBridge::statusKeyChanged, this,
        [this](int key, int) { showStatusKey(static_cast<link::StatusKey>(key)); }, q);
    connect(
        &bridge, &JobEventBridge::statusTextChanged, this,
        [this](const QString& text, int colour) {
            showStatusText(text, static_cast<link::StatusColour>(colour));
        },
        q);
    connect(&bridge, &JobEventBridge::progressChanged, this, &Tformerror::transportProgress, q);
    connect(&bridge, &JobEventBridge::jobProgressChanged, this, &Tformerror::jobProgress, q);
    connect(&bridge, &JobEventBridge::helpPanelShown, this, &Tformerror::showHelp, q);
    connect(&bridge, &JobEventBridge::signBegan, this, &Tformerror::signStarted, q);
    connect(&bridge, &JobEventBridge::stepBegan, this, &Tformerror::stepStarted, q);
    connect(&bridge, &JobEventBridge::stepEnded, this, &Tformerror::stepFinished, q);
}

void Tformerror::finishJob(const services::JobOutcome& outcome) {
    // Only one status wins: a refusal, else a stop, else the normal end; in the first two cases
    // the bar is left where it was.
    if (outcome.refused) {
        showStatusText(errorSentence(context_.messageTexts, *outcome.refused),
                       link::StatusColour::Red);
    } else if (outcome.stopped) {
        // The bar stays where the job was stopped.
        showStatusText(
            flowText(context_.messageTexts, "JobStopped", "Stopped: nothing more was sent."),
            link::StatusColour::Red);
    } else {
        // A job with no failure keeps the status the last event set; the bar still goes to 100.
        if (anyFailed(outcome)) {
            showStatusKey(link::StatusKey::AnswerError);
            showHelp(true);
        }
        setPosition(100);
    }
    // What became of the crosses, in one line.
    if (outcome.signs.size() > 1 || (outcome.signs.size() == 1 && outcome.signs[0].sign != "*")) {
        int served = 0, count = 0;
        for (const services::SignOutcome& s : outcome.signs) {
            if (s.sign == "*")
                continue;
            ++count;
            if (s.state == services::SignOutcome::State::Succeeded)
                ++served;
        }
        ui_->Label2->setText(flowText(context_.messageTexts, "CrossesServed",
                                      "%1 of %2 crosses received everything.")
                                 .arg(served)
                                 .arg(count));
        ui_->Label2->show();
    }
    // The flag is set only after the texts are written, so the window can close from here on; OK
    // gets the focus so a key press on it closes.
    state_.jobFinished(outcome);
    ui_->Button1->setEnabled(true);
    ui_->Button1->setFocus();
}

QString Tformerror::messageText(link::StatusKey key) const {
    const std::string name(link::statusKeyName(key));
    // Sending has its own fallback text; every other key is looked up by the same name as an
    // outcome key.
    if (key == link::StatusKey::Sending)
        return flowText(context_.messageTexts, name.c_str(), "Sending...");
    // A job's end reads as its outcome key does everywhere else.
    return QString::fromStdString(services::outcomeKeyText(context_.messageTexts, name));
}

void Tformerror::showStatusKey(link::StatusKey key) {
    showStatusText(messageText(key), link::statusColourOf(key));
}

void Tformerror::showStatusText(const QString& text, link::StatusColour colour) {
    ui_->Label1->setText(text);
    ui_->Label1->setStyleSheet(
        QString::fromLatin1(colour == link::StatusColour::Red ? kRed : kGreen));
    growToContents();
}

void Tformerror::growToContents() {
    // A longer, wrapped text or a new panel makes the window taller, never narrower.
    if (!isVisible() || !layout())
        return;
    layout()->activate();
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : layout()->totalSizeHint().height();
    if (needed > height())
        resize(width(), needed);
}

QString Tformerror::statusText() const {
    return ui_->Label1->text();
}

void Tformerror::setPosition(int percent) {
    // Out-of-range values are clamped: 130 shows 100 and -5 shows 0.
    ui_->ProgressBar1->setValue(qBound(0, percent, 100));
}

void Tformerror::transportProgress(int percent) {
    // A job that reports its own progress keeps the bar over the whole job.
    if (!wholeJobProgress_)
        setPosition(percent);
}

void Tformerror::jobProgress(int percent) {
    // From here until the next beginJob, transportProgress no longer moves the bar.
    wholeJobProgress_ = true;
    setPosition(percent);
}

void Tformerror::showHelp(bool shown) {
    const int page = helpPage();
    // A language without a help page (-1) hides the panel even when shown is true.
    if (shown && page >= 0) {
        ui_->pgcHelp->setCurrentIndex(page);
        ui_->Panel1->show();
    } else {
        ui_->Panel1->hide();
    }
    growToContents();
}

bool Tformerror::helpShown() const {
    // isVisibleTo(this) reports the panel as shown even while the dialog itself is hidden.
    return ui_->Panel1->isVisibleTo(this);
}

void Tformerror::setOperationFinished(bool finished) {
    if (finished) {
        // Setting the flag here records an empty outcome; clearing it leaves OK's enabled state
        // unchanged.
        state_.jobFinished(services::JobOutcome{});
        ui_->Button1->setEnabled(true);
    } else {
        state_.jobStarted();
    }
}

void Tformerror::signStarted(int index, int count, const QString& sign) {
    ui_->Label2->setText(flowText(context_.messageTexts, "CrossOfCount", "Cross %1 of %2: %3")
                             .arg(index + 1)
                             .arg(count)
                             .arg(sign));
    ui_->Label2->show();
}

void Tformerror::stepStarted(const QString& sign, const QString& step) {
    // A step of a single sign changes no text: Label2 keeps "Cross i of n" from signStarted and is
    // only shown again.
    if (sign == QLatin1String("*"))
        ui_->Label2->setText(flowText(context_.messageTexts, "AllCrossesStep", "All crosses: %1")
                                 .arg(stepCaption(context_.messageTexts, step)));
    ui_->Label2->show();
}

void Tformerror::stepFinished(const link::SendStepResult& result) {
    // A failed step reads as its outcome's message and its reason, in the user's language.
    const QString sign = QString::fromStdString(result.sign);
    // The "*" pseudo-sign reads as "All crosses"; a successful step shows "OK", a failed one its
    // outcome text.
    const QString line = stepLine(
        context_.messageTexts,
        sign == QLatin1String("*") ? flowText(context_.messageTexts, "AllCrosses", "All crosses")
                                   : sign,
        QString::fromStdString(result.step),
        result.ok() ? flowText(context_.messageTexts, "StepOk", "OK")
                    : QString::fromStdString(services::outcomeText(context_.messageTexts, result)));
    addStepLine(line, result.ok());
}

void Tformerror::addNote(const QString& text) {
    // Notes get the information icon and the default colour, unlike step lines.
    auto* item = new QListWidgetItem(text, ui_->lstSteps);
    item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    ui_->lstSteps->show();
}

void Tformerror::addStepLine(const QString& text, bool ok) {
    auto* item = new QListWidgetItem(text, ui_->lstSteps);
    item->setForeground(ok ? QColor(0x1b, 0x7f, 0x2a) : QColor(0xc6, 0x28, 0x28));
    item->setIcon(
        style()->standardIcon(ok ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxWarning));
    ui_->lstSteps->show();
    // Keeps the newest line in view as the list grows.
    ui_->lstSteps->scrollToItem(item);
}

void Tformerror::showEvent(QShowEvent* event) {
    // OK stays disabled when shown before the job has finished; beginJob re-enables it when asked
    // to.
    if (!state_.okEnabled())
        ui_->Button1->setEnabled(false);
    QDialog::showEvent(event);
}

void Tformerror::Button1Click() {
    // Goes through the overridden reject, and so through the close rule, instead of closing
    // directly.
    reject();
}

bool Tformerror::closeByRule() {
    // When state_ refuses, the window stays open and nothing is emitted.
    if (!state_.requestClose())
        return false;
    // QDialog::reject, not this class's reject, which would call closeByRule again.
    QDialog::reject();
    emit closedAfterJob();
    return true;
}

void Tformerror::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open while a job runs.
    if (closeByRule())
        event->accept();
    else
        event->ignore();
}

void Tformerror::reject() {
    // "OK", Escape and the title bar all go through the close rule.
    closeByRule();
}

} // namespace halvane::gui
