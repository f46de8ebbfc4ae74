// The brightness windows: the picture buttons, what "OK" stores and sends, closing without it,
// and the hidden Tbrightform that holds the radio state. The special program's "high" goes to
// an emulated sign: the window writes the profile and asks for the brightness job, and the
// command-line send (the same core send job the main window starts) carries it to the sign.

#include "gui/schedule/BrightnessPictures.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/schedule/Tbrightform.h"
#include "gui/schedule/TfrmNewBright.h"
#include "gui/support/Screenshot.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace halvane;
using halvane::gui::Tbrightform;
using halvane::gui::TfrmNewBright;
using halvane::test::WindowContext;

namespace {

// Looks up any button kind (tool or radio) by object name, so the same helper checks the visible
// window and the hidden Tbrightform.
bool isChecked(QWidget& window, const char* name) {
    return window.findChild<QAbstractButton*>(name)->isChecked();
}

} // namespace

class BrightnessWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void withoutBrightSectionShowsAutomaticAndOkWritesOnlyTheFlag();
    void lowThenCloseLeavesTheFileAndCancels();
    void picturesFollowThePalette();
    void quickButtonsStoreAtOnceThroughTheHiddenWindow();
    void highForTheSpecialProgramIsStoredAndSentToTheSign();
};

// With no [bright] section, the window starts on the automatic button (btn7) and on page 1 of
// PageControl1.
void BrightnessWindowsTest::withoutBrightSectionShowsAutomaticAndOkWritesOnlyTheFlag() {
    WindowContext fixture("[Language]\nLanguage=ENGLISH\n");
    fixture.context.ActiveProgram = halvane::program::kNormalProgram;
    Tbrightform brightform(fixture.context);
    TfrmNewBright window(fixture.context, brightform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(isChecked(window, "btn7"));
    QCOMPARE(window.findChild<QStackedWidget*>("PageControl1")->currentIndex(), 1);
    test::saveScreenshot(window, "TfrmNewBright");
    // Button1 is OK. It writes brightauto=1 and does not create a "bright" key, which is why that
    // key reads as "<missing>".
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "brightauto")), QString("1"));
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "bright")), QString("<missing>"));
    // The automatic answer is the byte 0xDC followed by the character '0'. Compare this with 0xDE
    // and '3' for high in the special-program test.
    const std::vector<std::uint8_t> automatic{0xDC, '0'};
    QVERIFY(window.answer().validated);
    QVERIFY(window.answer().brightness == automatic);
}

void BrightnessWindowsTest::lowThenCloseLeavesTheFileAndCancels() {
    // The stored profile brightauto=2 with bright=3 shows as btn10 in the window and as
    // RadioButton5 in the hidden form.
    WindowContext fixture("[bright]\nbrightauto=2\nbright=3\n");
    fixture.context.ActiveProgram = halvane::program::kNormalProgram;
    Tbrightform brightform(fixture.context);
    TfrmNewBright window(fixture.context, brightform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(isChecked(window, "btn10"));
    QVERIFY(isChecked(brightform, "RadioButton5"));
    // The file text is kept so that the check after close can show the file was not written at
    // all.
    const std::string before = fixture.settingsText();

    // Clicking btn8 moves the hidden form to RadioButton3 at once, before any OK, so the hidden
    // form follows the window's buttons live.
    QTest::mouseClick(window.findChild<QToolButton*>("btn8"), Qt::LeftButton);
    QVERIFY(isChecked(window, "btn8"));
    QVERIFY(isChecked(brightform, "RadioButton3"));
    test::saveScreenshot(window, "TfrmNewBright-low");
    window.close();

    QVERIFY(!window.answer().validated); // a send that asked for it is cancelled
    QCOMPARE(fixture.settingsText(), before);
    // The radio buttons are back at the stored profile.
    QVERIFY(isChecked(brightform, "RadioButton2"));
    QVERIFY(isChecked(brightform, "RadioButton5"));
    QVERIFY(!isChecked(brightform, "RadioButton3"));
    QCOMPARE(window.answer().bright, 3);
    QCOMPARE(window.answer().brightAuto, 2);
    // The hidden form is shown only to take its screenshot.
    brightform.show();
    QVERIFY(QTest::qWaitForWindowExposed(&brightform));
    test::saveScreenshot(brightform, "Tbrightform");
}

void BrightnessWindowsTest::quickButtonsStoreAtOnceThroughTheHiddenWindow() {
    WindowContext fixture("[bright]\nbrightauto=2\nbright=3\n");
    fixture.context.ActiveProgram = halvane::program::kNormalProgram;
    Tbrightform brightform(fixture.context);
    // No TfrmNewBright exists here, so loadProfile has to fill the radio buttons from the file
    // before the quick buttons are applied.
    brightform.loadProfile();
    // Automatic keeps the stored level; "high" afterwards gives index 3 again.
    auto result = brightform.applyQuickButton(0);
    // Quick button 0 marks index 0, writes brightauto=1, keeps bright=3, checks RadioButton1 and
    // disables the level choice RadioButton5.
    QCOMPARE(result.markedIndex, 0);
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "brightauto")), QString("1"));
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "bright")), QString("3"));
    QVERIFY(isChecked(brightform, "RadioButton1"));
    QVERIFY(!brightform.findChild<QRadioButton*>("RadioButton5")->isEnabled());
    // Quick button 3 writes brightauto=2 again and re-checks RadioButton5, using the bright level
    // of 3 that automatic left untouched.
    result = brightform.applyQuickButton(3);
    QCOMPARE(result.markedIndex, 3);
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "brightauto")), QString("2"));
    QVERIFY(isChecked(brightform, "RadioButton5"));
    QVERIFY(fixture.context.sendDatabase.Brightness.empty()); // nothing is sent
    // The form stays hidden throughout, since quick buttons act on it without showing it.
    QVERIFY(!brightform.isVisible());
}

void BrightnessWindowsTest::picturesFollowThePalette() {
    // Each picture's SVG must carry the given colour literally in place of currentColor.
    for (int index = 0; index < gui::kBrightnessButtons; ++index) {
        const QByteArray svg = gui::brightnessPictureSvg(index, QColor("#123456"));
        QVERIFY(svg.contains("#123456"));
        QVERIFY(!svg.contains("currentColor"));
        QPalette light;
        light.setColor(QPalette::WindowText, Qt::black);
        light.setColor(QPalette::Highlight, QColor("#1565c0"));
        const QImage image = gui::brightnessButtonIcon(index, true, light, 48).pixmap(48).toImage();
        QVERIFY(!image.isNull());
        // The centre of every picture is drawn, in the highlight colour.
        const QColor centre = image.pixelColor(24, 24);
        QVERIFY2(centre.alpha() > 0, qPrintable(QString::number(index)));
        // Highlight #1565c0 has blue 0xc0 against red 0x15. The black WindowText has blue equal to
        // red (both 0), so this check shows the centre is drawn in the highlight colour and not
        // the text colour.
        QVERIFY(centre.blue() > centre.red());
    }
    // The test expects index 4 to produce no icon at all.
    QVERIFY(gui::brightnessButtonIcon(4, false, QPalette(), 48).isNull());
}

void BrightnessWindowsTest::highForTheSpecialProgramIsStoredAndSentToTheSign() {
    // Under the special program, OK writes the Sbrightauto/Sbright keys instead of
    // brightauto/bright.
    WindowContext fixture("[Language]\nLanguage=FRANCAIS\n");
    fixture.context.ActiveProgram = halvane::program::kSpecialProgram;
    Tbrightform brightform(fixture.context);
    TfrmNewBright window(fixture.context, brightform);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QToolButton*>("btn10"), Qt::LeftButton);
    test::saveScreenshot(window, "TfrmNewBright-high");
    // A dark theme redraws the pictures in its own colours.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor("#2b2b2b"));
    dark.setColor(QPalette::WindowText, QColor("#e8e8e8"));
    dark.setColor(QPalette::Base, QColor("#1e1e1e"));
    dark.setColor(QPalette::Text, QColor("#e8e8e8"));
    dark.setColor(QPalette::Button, QColor("#3a3a3a"));
    dark.setColor(QPalette::ButtonText, QColor("#e8e8e8"));
    dark.setColor(QPalette::Highlight, QColor("#64b5f6"));
    window.setPalette(dark);
    const QImage normalLook = window.findChild<QToolButton*>("btn8")->icon().pixmap(56).toImage();
    // Under the dark palette the unchecked btn8 is drawn in the text colour #e8e8e8, whose
    // lightness of 232 clears the bound of 150. Black pictures would fail this check.
    QVERIFY(normalLook.pixelColor(28, 28).lightness() > 150);
    test::saveScreenshot(window, "TfrmNewBright-dark");
    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);

    QVERIFY(!window.isVisible());
    // Validated: the brightness send that opened it goes on.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(window.answer().validated);
    // Sbrightauto=2 with Sbright=3 stores high, while the normal program's brightauto stays
    // absent.
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "Sbrightauto")), QString("2"));
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "Sbright")), QString("3"));
    QCOMPARE(QString::fromStdString(fixture.setting("bright", "brightauto")), QString("<missing>"));
    const std::vector<std::uint8_t> high{0xDE, '3'};
    QVERIFY(window.answer().brightness == high);

    // The brightness job to an emulated sign.
    test::SimSign sign(fixture);
    QVERIFY(sign.ready());
    QString out;
    // The command-line send reads the stored Sbright from the same folder, so it carries what OK
    // wrote.
    QVERIFY2(sign.send({"--kind", "brightness", "--program", "special"}, &out) == 0,
             qPrintable(out));
    // The simulator writes its state file when it ends, so it must be stopped before signState()
    // is read.
    sign.stop();
    bool brightnessFrame = false;
    // The frame is taken as a line the sign received (" rx ") for LD010-0001 containing DE 33.
    // 0x33 is '3', matching the answer bytes 0xDE and '3'.
    for (const QString& line : sign.log().split('\n'))
        if (line.contains(" rx ") && line.contains(test::SimSign::kSign) && line.contains(" DE 33"))
            brightnessFrame = true;
    QVERIFY2(brightnessFrame, qPrintable(sign.log()));
    QCOMPARE(sign.signState()["brightness"].toObject()["special"].toString(), QString("3"));
}

QTEST_MAIN(BrightnessWindowsTest)
#include "BrightnessWindowsTest.moc"
