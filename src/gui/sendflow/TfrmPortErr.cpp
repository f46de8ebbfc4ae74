/*
 * Builds the port error window's contents: four fixed language pages and a plain-text details
 * block. Each page is turned into HTML with its bracketed word as a link, and activating any link
 * emits faqRequested. portErrorDetails makes the details text from the Error. showEvent picks the
 * page from the interface language before the dialog paints, and hides the page control when no
 * page matches. showError fills in the details, shows the window without blocking and brings it to
 * the front.
 */
#include "gui/sendflow/TfrmPortErr.h"

#include "gui/sendflow/FlowTexts.h"
#include "gui/sendflow/LanguagePage.h"
#include "ui_TfrmPortErr.h"

#include <QRegularExpression>

namespace halvane::gui {

namespace {

// Each page's text; the link word, marked [word], opens the driver installation procedure.
const char* const kPageTexts[4] = {
    "Le pilote (ou driver) de l'émetteur n'a pas été installé correctement. \r\nCliquez [ici] "
    "pour ouvrir la procédure d'installation du pilote",
    "The pilot (or driver) of the transmitter has not been installed correctly. \r\nClick "
    "[here] to open the procedure for installing the driver.\r\n",
    "De piloot (of bestuurder) van de zender is niet correct geïnstalleerd. \r\nKlik [hier] om "
    "de driver installatie procedure te openen",
    "Il pilota o driver dell'emettitore di segnale non è stato installato correttamente. "
    "\r\nCliccate [qui] per aprire la procedura di installazione del driver",
};

// Splits the text at the first '[' and the first ']', and escapes the three pieces separately so
// that the link tags added afterwards stay markup. The link target is never read, since every
// activation emits faqRequested. For "Click [here] to open", before is "Click ", word is "here"
// and after is " to open".
QString pageHtml(const char* text) {
    QString plain = QString::fromUtf8(text).trimmed();
    // Line breaks are reduced to one form before the split, so the final newline-to-<br>
    // replacement catches all of them; trimming first drops the English text's trailing break.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype open = plain.indexOf(QLatin1Char('['));
    const qsizetype close = plain.indexOf(QLatin1Char(']'));
    const QString before = plain.left(open).toHtmlEscaped();
    const QString word = plain.mid(open + 1, close - open - 1).toHtmlEscaped();
    const QString after = plain.mid(close + 1).toHtmlEscaped();
    QString html =
        before + QStringLiteral("<a href=\"faq\">") + word + QStringLiteral("</a>") + after;
    // Done after escaping, so the inserted <br> tags are not turned into visible text.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

} // namespace

// Any kind other than Denied gets the translated sentence. NotFound and Busy each add a blank line
// and one line of advice; the remaining kinds get the sentence alone.
QString portErrorDetails(const Error& error, const i18n::MessageTexts& texts) {
    const QString message = QString::fromStdString(error.message);
    if (error.kind != ErrorKind::Denied) {
        QString text = errorSentence(texts, error);
        if (error.kind == ErrorKind::NotFound)
            text += QStringLiteral("\n\n") +
                    flowText(texts, "PortNotFoundAdvice",
                             "Check that the transmitter is plugged in, then choose its port in "
                             "\"Port Com\".");
        else if (error.kind == ErrorKind::Busy)
            text += QStringLiteral("\n\n") +
                    flowText(texts, "PortBusyAdvice",
                             "Close the other program that uses the port, then try again.");
        return text;
    }
    // A permission error, told step by step: the device, the group, the command. The group and
    // the device are read from the English sentence, whose wording does not change with the
    // language.
    QString group = QStringLiteral("dialout");
    const auto groupMatch = QRegularExpression(QStringLiteral("group '([^']+)'")).match(message);
    if (groupMatch.hasMatch())
        group = groupMatch.captured(1);
    // A file name carried by the error takes precedence over the message. Otherwise the pattern
    // takes a /dev/ path up to whitespace or , ; : and keeps its last character from being a dot,
    // so "cannot open /dev/ttyUSB0." yields /dev/ttyUSB0.
    QString device = QString::fromStdString(error.file);
    if (device.isEmpty()) {
        const auto deviceMatch =
            QRegularExpression(QStringLiteral("(/dev/[^\\s,;:]*[^\\s,;:.])")).match(message);
        if (deviceMatch.hasMatch())
            device = deviceMatch.captured(1);
    }
    // The "Port" line appears only when a device was found. The command line is not translated, so
    // it can be copied exactly as shown.
    QStringList lines;
    if (!device.isEmpty())
        lines << flowText(texts, "PortDevice", "Port: %1").arg(device);
    lines << flowText(texts, "PortPermission",
                      "This user of the computer may not use the serial port.")
          << flowText(texts, "PortPermissionAdvice",
                      "A technician can allow it by adding the user to the group \"%1\" with "
                      "this command, then logging out and in again:")
                 .arg(group)
          << QStringLiteral("    sudo usermod -aG %1 $USER").arg(group);
    return lines.join(QLatin1Char('\n'));
}

TfrmPortErr::TfrmPortErr(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::frmPortErr>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The order matches languagePage: French 0, English 1, Dutch 2, Italian 3.
    QLabel* pages[4] = {ui_->lblFrench, ui_->lblEnglish, ui_->lblDutch, ui_->lblItalian};
    for (int i = 0; i < 4; ++i) {
        pages[i]->setText(pageHtml(kPageTexts[i]));
        connect(pages[i], &QLabel::linkActivated, this, [this] { emit faqRequested(); });
    }
    connect(ui_->btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmPortErr::~TfrmPortErr() = default;

int TfrmPortErr::languagePage() const {
    return languagePageOf(context_.settings.language());
}

void TfrmPortErr::showEvent(QShowEvent* event) {
    const int page = languagePage();
    // With no matching page (-1) the whole page area is hidden, leaving only the details and OK.
    ui_->PageControl1->setVisible(page >= 0);
    if (page >= 0)
        ui_->PageControl1->setCurrentIndex(page);
    QDialog::showEvent(event);
}

void TfrmPortErr::showError(const Error& error) {
    ui_->txtDetails->setPlainText(portErrorDetails(error, context_.messageTexts));
    // The details box is hidden when the error carries no message, although its text is still set
    // and readable through detailsText.
    ui_->grpDetails->setVisible(!error.message.empty());
    show();
    raise();
    activateWindow();
}

QString TfrmPortErr::detailsText() const {
    return ui_->txtDetails->toPlainText();
}

} // namespace halvane::gui
