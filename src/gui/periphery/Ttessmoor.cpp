/*
 * Fills the contact dialog's four language panels from section "contact" of the settings, reading
 * them again at each showing. Only the panel matching the stored language's helpPage is shown, or
 * all four when it is negative. ContactDetails::load reads each key with a placeholder default;
 * loadContactDetails writes the values into labels found by name. A small ServiceArea, placed
 * again after every show and resize, calls serviceAreaDblClick on a left double click. That passes
 * link::serviceSends() to the optional sender and emits serviceSendsRequested.
 */
#include "gui/periphery/Ttessmoor.h"

#include "core/app/Languages.h"
#include "core/app/Settings.h"
#include "core/link/ServiceSends.h"
#include "ui_Ttessmoor.h"

#include <QMouseEvent>

namespace halvane::gui {

// The hidden service area: white, without border, caption or picture.
class ServiceArea : public QWidget {
  public:
    // onDoubleClick is called on each left double click while the area is enabled.
    explicit ServiceArea(QWidget* parent, std::function<void()> onDoubleClick)
        : QWidget(parent), onDoubleClick_(std::move(onDoubleClick)) {
        setObjectName("pnlService");
        setFixedSize(39, 39);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        // No focus, so Tab passes it by and keyboard users never reach the service action.
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // serviceAreaDblClick disables the area while it works, and this check makes a double
        // click in that span do nothing.
        if (event->button() == Qt::LeftButton && isEnabled())
            onDoubleClick_();
    }

  private:
    std::function<void()> onDoubleClick_;
};

namespace {

// The value of `key` in section "contact", or `placeholder` when the settings give none.
QString setting(const app::Settings& settings, const char* key, const char* placeholder) {
    return QString::fromStdString(settings.getString("contact", key, placeholder));
}

// In the panel order of kContactPanelCodes: FR, EN, NL, IT; kRemotePlaceholders follows the same
// order.
const char* const kServicePlaceholders[] = {
    "Notre service après-vente vous répond en ligne :",
    "Our after-sales service answers you online:",
    "Onze klantenservice helpt u online verder:",
    "Il nostro servizio post-vendita vi risponde online:",
};

const char* const kRemotePlaceholders[] = {
    "Besoin d'aide ? Téléchargez notre outil d'assistance à distance :",
    "Need help? Download our remote-support tool:",
    "Hulp nodig? Download ons programma voor hulp op afstand:",
    "Serve aiuto? Scaricate il nostro programma di assistenza remota:",
};

} // namespace

ContactDetails ContactDetails::load(const std::filesystem::path& programFolder) {
    const app::Settings settings(programFolder);
    ContactDetails d;
    d.company = setting(settings, "Company", "Orvenna");
    d.address = setting(settings, "Address", "1 rue de l'Exemple, 00000 Exempleville");
    d.website = setting(settings, "Website", "https://www.example.org/");
    d.remoteSupport = setting(settings, "RemoteSupport", "https://www.example.org/assistance/");
    // Email may be given as a link ("mailto:…") or as an address; AfterSalesEmail, when set,
    // is the address shown.
    const QString mailto = QStringLiteral("mailto:");
    // An Email key present but empty falls back to AfterSalesEmail. Either form becomes a link:
    // "sav@x" → "mailto:sav@x", while "MAILTO:a@b" is kept as it is.
    QString email = setting(settings, "Email", "mailto:sav@example.org");
    if (email.isEmpty())
        email = setting(settings, "AfterSalesEmail", "sav@example.org");
    d.emailLink = email.startsWith(mailto, Qt::CaseInsensitive) ? email : mailto + email;
    // Without AfterSalesEmail, the shown address is the link minus its seven-character "mailto:"
    // prefix: "mailto:a@b" → "a@b".
    d.emailText = setting(settings, "AfterSalesEmail", "");
    if (d.emailText.isEmpty())
        d.emailText = d.emailLink.mid(mailto.size());
    // Keys are built per panel as "Service_FR", "Remote_FR", "Service_EN" and so on.
    for (std::size_t i = 0; i < kContactPanelCodes.size(); ++i) {
        const std::string code = kContactPanelCodes[i];
        d.serviceText[i] = setting(settings, ("Service_" + code).c_str(), kServicePlaceholders[i]);
        d.remoteText[i] = setting(settings, ("Remote_" + code).c_str(), kRemotePlaceholders[i]);
    }
    return d;
}

Ttessmoor::Ttessmoor(std::filesystem::path programFolder, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Ttessmoor>()),
      programFolder_(std::move(programFolder)) {
    ui->setupUi(this);
    // Non-modal: the window can stay open beside the main window.
    setModal(false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // No control shows the focus when the window opens; Tab reaches the links.
    setFocusPolicy(Qt::StrongFocus);
    // Plain labels lose any pointing cursor; links keep the hand set in the TURLLabel constructor.
    for (QLabel* label : findChildren<QLabel*>())
        if (!label->inherits("halvane::gui::TURLLabel"))
            label->setCursor(Qt::ArrowCursor);
    // The panels' texts and links are installation settings, each panel in its own language:
    // a language applied to the program leaves them as they are.
    for (QFrame* panel : {ui->Panel1, ui->Panel2, ui->Panel3, ui->Panel4})
        for (QLabel* label : panel->findChildren<QLabel*>())
            label->setProperty("halvaneKind", QStringLiteral("Other"));
    // A child of the dialog, so Qt deletes it with the dialog; serviceArea_ only points at it.
    serviceArea_ = new ServiceArea(this, [this] { serviceAreaDblClick(); });
    // Loaded here as well as in showEvent, so the labels hold their texts before the first
    // showing.
    loadContactDetails();
}

Ttessmoor::~Ttessmoor() = default;

QWidget* Ttessmoor::serviceArea() const {
    return serviceArea_;
}

void Ttessmoor::loadContactDetails() {
    const ContactDetails d = ContactDetails::load(programFolder_);
    const QList<QFrame*> panels = {ui->Panel1, ui->Panel2, ui->Panel3, ui->Panel4};
    // Panel index i uses name suffix i + 1: lblMaker1 … lblMaker4.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        QWidget* panel = panels[i];
        // The address names the company itself in most installations; it is not said twice.
        const bool named = d.address.startsWith(d.company, Qt::CaseInsensitive);
        panel->findChild<QLabel*>("lblMaker" + n)
            ->setText(named ? d.address : d.company + "\n" + d.address);
        panel->findChild<QLabel*>("lblService" + n)->setText(d.serviceText[std::size_t(i)]);
        panel->findChild<QLabel*>("lblRemote" + n)->setText(d.remoteText[std::size_t(i)]);
        const struct {
            int offset;
            QString text, url;
        } links[] = {
            {3, d.website, d.website},
            {2, d.emailText, d.emailLink},
            {1, d.remoteSupport, d.remoteSupport},
        };
        for (const auto& link : links) {
            // Panel p = i + 1 owns URLLabel 4p−3, 4p−2 and 4p−1: panel 1 has 1 (site), 2 (e-mail)
            // and 3 (remote); panel 2 has 5, 6 and 7.
            auto* label = panel->findChild<TURLLabel*>("URLLabel" +
                                                       QString::number(4 * (i + 1) - link.offset));
            label->setText(link.text);
            label->setUrl(link.url);
            label->setAccessibleName(link.text);
        }
    }
}

void Ttessmoor::showEvent(QShowEvent* event) {
    // Read again at each showing, so settings changed since the last one are shown.
    loadContactDetails();
    const QList<QFrame*> panels = {ui->Panel1, ui->Panel2, ui->Panel3, ui->Panel4};
    const int shown = app::languageOrOther(app::Settings(programFolder_).language()).helpPage;
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(shown < 0 || shown == i);
    // One panel: the window is that panel's height plus the margins (5 above, 5 below).
    layout()->activate();
    resize(sizeHint());
    QDialog::showEvent(event);
    // Focus goes to the dialog itself, after the base show, so no link starts out focused.
    setFocus(Qt::OtherFocusReason);
    // Placed after the resize, so the area follows the window's final size.
    placeServiceArea();
}

void Ttessmoor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeServiceArea();
}

void Ttessmoor::placeServiceArea() {
    // The panels keep 46 pixels free on each side, so the area never lies over a link.
    serviceArea_->move(width() - 46, height() - 66);
    serviceArea_->raise();
}

void Ttessmoor::serviceAreaDblClick() {
    // Disabled for the duration, so a double click during the sends is ignored by
    // mouseDoubleClickEvent.
    serviceArea_->setEnabled(false);
    const std::vector<link::Bytes> sends = link::serviceSends();
    // The sender is optional; the signal is emitted either way with the same sequences.
    if (serviceSender_)
        serviceSender_(sends);
    emit serviceSendsRequested(sends);
    serviceArea_->setEnabled(true);
}

} // namespace halvane::gui
