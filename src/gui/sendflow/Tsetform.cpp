/*
 * Drives the port dialog. Each button's click goes to press, which gathers the controls through
 * fields and lets PortDialogModel store the settings and decide what to send; press then shows any
 * problems in the notice label and hands the command to sendCommand. FormShow runs on every show
 * and reloads the port list, the stored fields and the sign list from the settings. The rotation
 * controls stay hidden until rzbtbtn1 opens the code panel (only when CustomAngleEnable is set)
 * and the stored code is typed. After that, a picture viewer on the chosen angle must be closed
 * with OK before Button3 is enabled.
 */
#include "gui/sendflow/Tsetform.h"

#include "core/app/DeviceProfiles.h"
#include "core/link/PortNames.h"
#include "core/link/PortSelection.h"
#include "gui/sendflow/FlowTexts.h"
#include "ui_Tsetform.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace halvane::gui {

namespace {

// The plain picture viewer used when no other is given: the picture, OK and Cancel.
bool showPictureDialog(QWidget* parent, const QString& picture, const i18n::MessageTexts& texts) {
    QDialog viewer(parent);
    viewer.setWindowTitle(flowText(texts, "RotationTitle", "Rotation"));
    auto* layout = new QVBoxLayout(&viewer);
    auto* image = new QLabel(&viewer);
    QPixmap pixmap(picture);
    // A missing or unreadable file shows its path as text instead. A real picture is shrunk to fit
    // 480×480 while keeping its shape. The result is true only for OK.
    if (pixmap.isNull())
        image->setText(flowText(texts, "RotationNoPicture", "No picture for this rotation (%1).")
                           .arg(picture));
    else
        image->setPixmap(pixmap.scaled(480, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image->setAlignment(Qt::AlignCenter);
    layout->addWidget(image);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &viewer);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &viewer, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
    layout->addWidget(buttons);
    return viewer.exec() == QDialog::Accepted;
}

} // namespace

Tsetform::Tsetform(services::AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), ui_(std::make_unique<Ui::setform>()) {
    ui_->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The code text shows one "*" per character.
    ui_->edtCode->setEchoMode(QLineEdit::Password);
    // The style sheet sets the mask character by its code, replacing the platform's default mask.
    ui_->edtCode->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));

    // Default hooks that the owner may replace. Each use first checks that the hook is set, so an
    // empty hook is also allowed.
    listPorts = [] { return platform::listSystemPorts(); };
    portNames = [] { return link::serialPortNamesById(); };
    confirm = [this](const QString& question) {
        return QMessageBox::warning(this, windowTitle(), question,
                                    QMessageBox::Ok | QMessageBox::Cancel,
                                    QMessageBox::Cancel) == QMessageBox::Ok;
    };
    viewPicture = [this](const QString& picture) {
        return showPictureDialog(this, picture, context_.messageTexts);
    };

    connect(ui_->Button1, &QPushButton::clicked, this,
            [this] { press(link::PortDialogButton::Outline); });
    connect(ui_->Button2, &QPushButton::clicked, this,
            [this] { press(link::PortDialogButton::Temperature); });
    connect(ui_->btn1, &QPushButton::clicked, this,
            [this] { press(link::PortDialogButton::Style); });
    // Only Rotation asks first; Cancel leaves both the settings and the sign untouched. With no
    // confirm hook set, it goes straight on.
    connect(ui_->Button3, &QPushButton::clicked, this, [this] {
        if (confirm && !confirm(QString::fromLatin1(link::kRotateQuestion)))
            return;
        press(link::PortDialogButton::Rotation);
    });
    connect(ui_->Button4, &QPushButton::clicked, this,
            [this] { press(link::PortDialogButton::SummerTime); });
    connect(ui_->rzbtbtn1, &QToolButton::clicked, this, [this] { rzbtbtn1Click(); });
    connect(ui_->edtCode, &QLineEdit::textChanged, this,
            [this](const QString& text) { edtCodeChange(text); });
    // The manual flag goes to the shared port selection at once, not through press, so it applies
    // even before any button is pressed.
    connect(ui_->CheckBox1, &QCheckBox::toggled, this,
            [this](bool manual) { context_.portSelection.manualPort = manual; });
    QRadioButton* angles[3] = {ui_->rbAngle0, ui_->rbAngle1, ui_->rbAngle2};
    for (int i = 0; i < 3; ++i)
        connect(angles[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                rotationChosen(i);
        });
    connect(ui_->btnClose, &QPushButton::clicked, this, &QDialog::close);

    // Dialog creation reads the rotation choice once.
    const int angle = std::clamp(context_.settings.getInt("system", "CustomAngle", 0), 0, 2);
    angles[angle]->setChecked(true);
    for (int i = 0; i < 3; ++i) {
        // Thumbnails of the three angles, at most 64×64; a missing file leaves the label as
        // designed.
        const QPixmap picture(QString::fromStdString(
            context_.pathInFolder("FAQ/Help/Fr/" + std::to_string(i) + ".png").string()));
        QLabel* images[3] = {ui_->Image1, ui_->Image2, ui_->Image3};
        if (!picture.isNull())
            images[i]->setPixmap(
                picture.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

Tsetform::~Tsetform() = default;

void Tsetform::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void Tsetform::fillPorts() {
    // Each combo entry shows the display name and carries the device path as item data. ports_
    // keeps the same order, so combo index i is ports_[i].
    ports_ = listPorts ? listPorts() : std::vector<platform::SystemPort>{};
    const auto names = portNames ? portNames() : std::map<std::string, std::string>{};
    QComboBox* combo = ui_->cbbPort;
    combo->clear();
    for (const platform::SystemPort& port : ports_)
        combo->addItem(QString::fromStdString(link::portDisplayName(port, names)),
                       QString::fromStdString(port.path));
    combo->setEnabled(!ports_.empty());
    // The placeholder entry goes into the disabled combo as its only text. fields() then falls
    // back to the stored commport.
    if (ports_.empty()) {
        combo->addItem(flowText(context_.messageTexts, "NoSerialPort",
                                "No serial port found: plug in the transmitter"));
        return;
    }
    // The entry the settings choose (portpath when it exists, else commport's place).
    const std::string current = link::portPathFromSettings(context_.settings, ports_);
    const int number = link::portNumberOf(ports_, current);
    // portNumberOf gives a 1-based place: the third listed port gives 3 and selects index 2. A
    // result not above 0 selects the first entry.
    combo->setCurrentIndex(number > 0 ? number - 1 : 0);
}

void Tsetform::FormShow() {
    showing_ = true;
    // Each show starts with the extras closed: style, rotation and the code panel hidden, and no
    // notice.
    ui_->rgStyle->hide();
    ui_->btn1->hide();
    setRotationVisible(false);
    ui_->Panel1->hide();
    ui_->lblNotice->clear();
    ui_->lblNotice->hide();
    fillPorts();
    ui_->CheckBox1->setChecked(context_.portSelection.manualPort);

    const link::PortDialogFields stored = link::storedPortDialogFields(context_.settings);
    (stored.outline == 1 ? ui_->rbBB2 : ui_->rbBB1)->setChecked(true);
    (stored.style == 1 ? ui_->rb595 : ui_->rbDM13)->setChecked(true);
    // The stored correction is clamped to -10..10 before it reaches the spin box.
    ui_->SpinEdit1->setValue(std::clamp(stored.correction, -10, 10));
    ui_->chkDST->setChecked(stored.dst);

    ui_->cbb1->clear();
    // Signs come from the device profiles. A stored sign not in the list selects the first entry,
    // and with no profiles the combo stays empty, so fields reports an empty sign.
    for (const std::string& serial : app::DeviceProfiles(context_.programFolder).list())
        ui_->cbb1->addItem(QString::fromStdString(serial));
    if (ui_->cbb1->count() > 0) {
        const int stored_ = ui_->cbb1->findText(QString::fromStdString(stored.sign));
        ui_->cbb1->setCurrentIndex(stored_ >= 0 ? stored_ : 0);
    }
    ui_->edtCode->clear();
    // The summer-time group and its button appear only when a dst.flag file exists in the program
    // folder.
    const bool dst = std::filesystem::exists(context_.pathInFolder("dst.flag"));
    ui_->grpDST->setVisible(dst);
    ui_->Button4->setVisible(dst);
    showing_ = false;
    adjustSize();
}

link::PortDialogFields Tsetform::fields() const {
    link::PortDialogFields f;
    // With no ports listed, the stored commport is kept, at least 1. Otherwise the combo's 0-based
    // index becomes the 1-based port, so index 0 gives port 1.
    f.port = ports_.empty() ? std::max(1, context_.settings.getInt("system", "commport", 1))
                            : ui_->cbbPort->currentIndex() + 1;
    f.outline = ui_->rbBB2->isChecked() ? 1 : 0;
    f.correction = ui_->SpinEdit1->value();
    f.style = ui_->rb595->isChecked() ? 1 : 0;
    f.sign = ui_->cbb1->currentText().toStdString();
    f.dst = ui_->chkDST->isChecked();
    f.rotation = rotationIndex();
    return f;
}

// rbAngle0, or no angle checked at all, gives 0.
int Tsetform::rotationIndex() const {
    if (ui_->rbAngle1->isChecked())
        return 1;
    if (ui_->rbAngle2->isChecked())
        return 2;
    return 0;
}

// The model writes the settings and returns what to send, which keys it wrote, whether to detect
// the port and whether the dialog closes.
void Tsetform::press(link::PortDialogButton button) {
    const link::PortDialogFields f = fields();
    link::PortDialogModel model(context_.settings);
    const link::PortDialogPress result = model.press(button, f);
    QStringList notes;
    if (result.settingsProblem)
        notes << flowText(context_.messageTexts, "SettingsNotSaved",
                          "The settings were not saved: %1")
                     .arg(errorSentence(context_.messageTexts, *result.settingsProblem));
    // The port chosen here is the one to use from now on, also over a device stored by an
    // earlier detection.
    const bool portWritten = std::find(result.keysWritten.begin(), result.keysWritten.end(),
                                       "commport") != result.keysWritten.end();
    // When ports_ is not empty, f.port came from the combo index, so ports_[f.port - 1] is the
    // chosen entry, and portpath is set to its path. A failed write adds a note but does not stop
    // the send.
    if (portWritten && !ports_.empty()) {
        const std::string path = ports_[static_cast<std::size_t>(f.port - 1)].path;
        if (auto written = context_.settings.setIfWritable("system", "portpath", path); !written)
            notes << errorSentence(context_.messageTexts, written.error());
    }
    if (result.stoppedWithoutSign)
        notes << flowText(context_.messageTexts, "NoCrossKnown",
                          "No cross is known yet: the settings were saved, nothing was sent.");
    ui_->lblNotice->setText(notes.join(QLatin1Char('\n')));
    ui_->lblNotice->setVisible(!notes.isEmpty());
    // The notice is updated before the command goes out. With no sendCommand hook, nothing is
    // sent.
    if (result.send && sendCommand)
        sendCommand(*result.send, result.detectPort);
    if (result.closesDialog)
        hide();
}

void Tsetform::rzbtbtn1Click() {
    // Toggles the style controls. Rotation is hidden again each time, so it needs the code again.
    // The code panel follows only when CustomAngleEnable is true, and it is emptied on opening so
    // an earlier entry does not count.
    const bool shown = !ui_->rgStyle->isVisible();
    ui_->rgStyle->setVisible(shown);
    ui_->btn1->setVisible(shown);
    setRotationVisible(false);
    if (context_.settings.getBool("system", "CustomAngleEnable", false)) {
        ui_->Panel1->setVisible(shown);
        if (shown)
            ui_->edtCode->clear();
    }
    adjustSize();
}

void Tsetform::edtCodeChange(const QString& text) {
    const QString code = QString::fromStdString(
        context_.settings.getString("system", "RotationCode", kDefaultRotationCode));
    // An empty stored code never matches. The check runs on every keystroke, so the controls
    // appear as soon as the whole code has been typed.
    if (code.isEmpty() || text != code)
        return;
    ui_->Panel1->hide();
    setRotationVisible(true);
    adjustSize();
    // The viewer opens at once on the angle already checked.
    openRotationViewer(rotationIndex());
}

void Tsetform::rotationChosen(int index) {
    // Changing the angle reopens the viewer only while the dialog is visible and the rotation
    // controls are shown.
    if (isVisible() && rotationShown())
        openRotationViewer(index);
}

void Tsetform::openRotationViewer(int index) {
    const QString picture = QString::fromStdString(
        context_.pathInFolder("FAQ/Help/Fr/" + std::to_string(index) + ".png").string());
    // Button3 is enabled only when the picture was closed with OK. With no viewer hook, it is
    // enabled straight away.
    const bool ok = viewPicture ? viewPicture(picture) : true;
    ui_->Button3->setEnabled(ok);
}

void Tsetform::setRotationVisible(bool shown) {
    ui_->rgCustomAngle->setVisible(shown);
    ui_->Button3->setVisible(shown);
    // Hiding also disables the button, so the next reveal needs a fresh OK in the viewer.
    if (!shown)
        ui_->Button3->setEnabled(false);
}

bool Tsetform::rotationShown() const {
    // isVisibleTo(this) reads the controls' own state relative to the dialog, so the answer holds
    // even while the dialog itself is hidden.
    return ui_->rgCustomAngle->isVisibleTo(this);
}

QString Tsetform::notice() const {
    return ui_->lblNotice->text();
}

} // namespace halvane::gui
