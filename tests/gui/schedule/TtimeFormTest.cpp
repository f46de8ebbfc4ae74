// The opening-hours window driven as a user does: fields chosen from their pop-up lists, the
// cascade seen in the other fields at once, the all-days non-stop box and its warning, and
// what "Valider" and closing leave behind.

#include "gui/schedule/TtimeForm.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/schedule/TfrmNonStopMsg.h"
#include "gui/support/Screenshot.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace halvane;
using halvane::gui::TtimeForm;
using halvane::test::chooseFromList;
using halvane::test::fieldText;
using halvane::test::WindowContext;

namespace {

// Monday 09:30-12:00 and 14:00-18:00; every other day at the dialog's defaults (09:00-17:00).
const char* kMondayHalfPastNine = "[time]\n"
                                  "starth1.1=09\nstartm1.1=30\nendh1.1=12\nendm1.1=00\n"
                                  "starth1.2=14\nstartm1.2=00\nendh1.2=18\nendm1.2=00\n";

} // namespace

class TtimeFormTest : public QObject {
    Q_OBJECT

  private slots:
    void cascadeThroughTheLists_data();
    void cascadeThroughTheLists();
    void switchOffFollowsTheLatestEndAndSwitchOnStaysBeforeIt();
    void nonStopWarningShowsUntilOk();
    void validateWritesAndAsksForTheScheduleJob();
    void closingWithoutValidatingWritesNothingAndCancels();
    void writeiniWhileHiddenWritesAndTheNextShowShowsIt();
    void validatedWeekReachesTheSign();
};

void TtimeFormTest::cascadeThroughTheLists_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QStringList>("choices");  // "EditN=caption", in order
    QTest::addColumn<QStringList>("expected"); // "EditN=text"
    QTest::addColumn<QString>("screenshot");

    // A start hour collapses the whole day to one instant at the start minute.
    QTest::newRow("10-collapses-the-day")
        << QString(kMondayHalfPastNine) << QStringList{"Edit1=10"}
        << QStringList{"Edit1=10",  "Edit2=30",  "Edit3=10",  "Edit4=30", "Edit29=10",
                       "Edit30=30", "Edit31=10", "Edit32=30", "Edit5=09", "Edit8=00"}
        << "TtimeForm-collapsed";
    // The same end hour again raises the end minute to the start minute: 12:30.
    QTest::newRow("12:30") << QString(kMondayHalfPastNine) << QStringList{"Edit3=12"}
                           << QStringList{"Edit1=09", "Edit2=30", "Edit3=12", "Edit4=30"}
                           << QString();
    // An end hour before the start is refused; the end-minute check still runs.
    QTest::newRow("08-refused") << QString(kMondayHalfPastNine) << QStringList{"Edit3=8"}
                                << QStringList{"Edit1=09", "Edit3=12", "Edit4=30"} << QString();
    // Choices are made in turn, the later ones pushed no earlier than the ones before.
    QTest::newRow("a-whole-day-from-the-lists")
        << QString()
        << QStringList{"Edit1=8", "Edit2=30", "Edit3=12", "Edit29=14", "Edit31=19", "Edit32=15"}
        << QStringList{"Edit1=08",  "Edit2=30",  "Edit3=12",  "Edit4=30",
                       "Edit29=14", "Edit30=30", "Edit31=19", "Edit32=15"}
        << QString();
}

void TtimeFormTest::cascadeThroughTheLists() {
    QFETCH(QString, settings);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, expected);
    QFETCH(QString, screenshot);
    WindowContext fixture(settings.toStdString());
    TtimeForm window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QString& choice : choices) {
        const QStringList parts = choice.split('=');
        QVERIFY2(chooseFromList(window, parts[0], parts[1]), qPrintable(choice));
    }
    for (const QString& expectation : expected) {
        const QStringList parts = expectation.split('=');
        QCOMPARE(fieldText(window, parts[0]), parts[1]);
    }
    if (!screenshot.isEmpty())
        test::saveScreenshot(window, screenshot);
}

void TtimeFormTest::switchOffFollowsTheLatestEndAndSwitchOnStaysBeforeIt() {
    WindowContext fixture;
    TtimeForm window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    test::saveScreenshot(window, "TtimeForm");
    // The hour list as it opens on a start hour, the current hour active.
    auto* edit1 = window.findChild<QLineEdit*>("Edit1");
    QTest::mouseClick(edit1, Qt::LeftButton, {}, edit1->rect().center());
    auto* pm1 = window.findChild<QMenu*>("pm1");
    QVERIFY(pm1->isVisible());
    QVERIFY(pm1->activeAction() && pm1->activeAction()->text() == "9");
    test::saveScreenshot(*pm1, "TtimeForm-hour-list");
    pm1->close();

    // The switch times can be chosen only with the option on.
    auto* chk1 = window.findChild<QCheckBox*>("chk1");
    QVERIFY(!window.findChild<QLineEdit*>("edt1")->isEnabled());
    QVERIFY(!chooseFromList(window, "edt1", "20"));
    QTest::mouseClick(chk1, Qt::LeftButton, {}, QPoint(8, chk1->height() / 2));
    QVERIFY(chk1->isChecked());
    QVERIFY(window.findChild<QLineEdit*>("edt1")->isEnabled());

    // Sunday's period 2 ends at 19:30, every other day at 17:00.
    QVERIFY(chooseFromList(window, "Edit55", "19"));
    QVERIFY(chooseFromList(window, "Edit56", "30"));
    QCOMPARE(fieldText(window, "edt1"), QString("19"));
    QCOMPARE(fieldText(window, "edt2"), QString("30"));
    // 18 from the switch-off list leaves it at 19:30.
    QVERIFY(chooseFromList(window, "edt1", "18"));
    QCOMPARE(fieldText(window, "edt1"), QString("19"));
    QCOMPARE(fieldText(window, "edt2"), QString("30"));
    // The switch-on time never goes past the switch-off time.
    QVERIFY(chooseFromList(window, "rzdt1", "20"));
    QCOMPARE(fieldText(window, "rzdt1"), QString("19"));
    QVERIFY(chooseFromList(window, "rzdt2", "45"));
    QCOMPARE(fieldText(window, "rzdt2"), QString("30"));
    test::saveScreenshot(window, "TtimeForm-switch-off");
}

void TtimeFormTest::nonStopWarningShowsUntilOk() {
    WindowContext fixture;
    TtimeForm window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* allDays = window.findChild<QCheckBox*>("chk_Main_Non_Stop");
    const auto clickAllDays = [&] {
        QTest::mouseClick(allDays, Qt::LeftButton, {}, QPoint(8, allDays->height() / 2));
    };

    // On: the warning with its "on" panel; "NO" keeps it for next time.
    bool seen = false;
    bool onPanel = false;
    test::answerNextModal(
        [&](QWidget* modal) {
            onPanel = modal->findChild<QWidget*>("Panel1")->isVisible() &&
                      !modal->findChild<QWidget*>("Panel2")->isVisible();
            test::saveScreenshot(*modal, "TfrmNonStopMsg-on");
            QTest::mouseClick(modal->findChild<QPushButton*>("btnNO"), Qt::LeftButton);
        },
        &seen);
    clickAllDays();
    QVERIFY(seen);
    QVERIFY(onPanel);
    QVERIFY(fixture.context.nonStopWarningEnabled);
    QVERIFY(allDays->isChecked());
    for (const char* name : {"Edit1", "Edit32", "Edit56"})
        QVERIFY2(!window.findChild<QLineEdit*>(name)->isEnabled(), name);
    QVERIFY(!chooseFromList(window, "Edit1", "10"));
    test::saveScreenshot(window, "TtimeForm-nonstop");

    // Off: the warning again, with its "off" panel; "OK" turns it off for the rest of the run.
    bool offPanel = false;
    test::answerNextModal(
        [&](QWidget* modal) {
            offPanel = modal->findChild<QWidget*>("Panel2")->isVisible() &&
                       !modal->findChild<QWidget*>("Panel1")->isVisible();
            test::saveScreenshot(*modal, "TfrmNonStopMsg-off");
            QTest::mouseClick(modal->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        },
        &seen);
    clickAllDays();
    QVERIFY(seen);
    QVERIFY(offPanel);
    QVERIFY(!fixture.context.nonStopWarningEnabled);
    QVERIFY(window.findChild<QLineEdit*>("Edit1")->isEnabled());

    // On again: no warning any more.
    test::answerNextModal([](QWidget* modal) { modal->close(); }, &seen);
    clickAllDays();
    QTest::qWait(200);
    QVERIFY(!seen);
    QVERIFY(allDays->isChecked());
}

void TtimeFormTest::validateWritesAndAsksForTheScheduleJob() {
    WindowContext fixture("[time]\nnon-stop1=1\n");
    TtimeForm window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Monday non-stop in the file: every day shows non-stop, without a warning.
    QVERIFY(window.findChild<QCheckBox*>("chk_Main_Non_Stop")->isChecked());
    QTest::mouseClick(window.findChild<QPushButton*>("Button9"), Qt::LeftButton);

    QVERIFY(!window.isVisible());
    // Validated: the schedule send that opened it goes on with these bodies.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(window.answer().validated);
    std::string week;
    for (int d = 0; d < 7; ++d)
        week += "0000235923590000";
    QCOMPARE(QString::fromStdString(window.answer().bodies.timeness), QString::fromStdString(week));
    QCOMPARE(QString::fromStdString(window.answer().bodies.timeStop), QString("2400"));
    QCOMPARE(QString::fromStdString(window.answer().bodies.timeStart), QString("2400"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "non-stop7")), QString("1"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "starth3.2")), QString("09"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "NormalCheck")), QString("0"));
    QCOMPARE(window.answer().scheduleText.size(), std::size_t{128});
}

void TtimeFormTest::closingWithoutValidatingWritesNothingAndCancels() {
    WindowContext fixture(kMondayHalfPastNine);
    TtimeForm window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(chooseFromList(window, "Edit1", "10"));
    const std::string before = fixture.settingsText();
    window.close();

    // Not validated: the send that opened it is cancelled, and no bodies are handed back.
    QVERIFY(!window.answer().validated);
    QCOMPARE(fixture.settingsText(), before);
    QVERIFY(window.answer().bodies.timeness.empty());
    // The next show reloads the stored hours.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(fieldText(window, "Edit1"), QString("09"));
}

void TtimeFormTest::writeiniWhileHiddenWritesAndTheNextShowShowsIt() {
    WindowContext fixture;
    fixture.context.shownStateText = "unchanged";
    TtimeForm window(fixture.context);
    // Monday 07:05-11:55 and 14:00-18:30, Tuesday non-stop, switch-off 20:35, on at 07:05.
    std::string text = "07051155";
    text += std::string(48, '0').replace(0, 8, "08001200");
    text += "14001830" + std::string(48, '0');
    text += std::string(112 - text.size(), '0');
    text += "0100000"
            "1"
            "2035"
            "0705";
    QCOMPARE(text.size(), std::size_t{128});
    QVERIFY(!window.Writeini(QString::fromStdString(text)));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "endm1.1")), QString("55"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "non-stop2")), QString("1"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "NormalCloseth")), QString("20"));
    QCOMPARE(QString::fromStdString(fixture.context.shownStateText), QString("unchanged"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(fieldText(window, "Edit4"), QString("55"));
    QCOMPARE(fieldText(window, "Edit32"), QString("30"));
    QVERIFY(!window.findChild<QLineEdit*>("Edit5")->isEnabled());
    QVERIFY(window.findChild<QCheckBox*>("chk1")->isChecked());
    QCOMPARE(fieldText(window, "edt1"), QString("20"));
    QCOMPARE(fieldText(window, "rzdt2"), QString("05"));
}

void TtimeFormTest::validatedWeekReachesTheSign() {
    WindowContext fixture;
    TtimeForm window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Monday 08:30-12:30 and 14:30-19:15, switched off from 19:15 to 07:00.
    for (const char* choice :
         {"Edit1=8", "Edit2=30", "Edit3=12", "Edit29=14", "Edit31=19", "Edit32=15"}) {
        const QStringList parts = QString(choice).split('=');
        QVERIFY2(chooseFromList(window, parts[0], parts[1]), choice);
    }
    auto* chk1 = window.findChild<QCheckBox*>("chk1");
    QTest::mouseClick(chk1, Qt::LeftButton, {}, QPoint(8, chk1->height() / 2));
    QVERIFY(chooseFromList(window, "rzdt1", "7"));
    QTest::mouseClick(window.findChild<QPushButton*>("Button9"), Qt::LeftButton);
    QVERIFY(window.answer().validated);
    const std::string timeness = window.answer().bodies.timeness;
    QCOMPARE(QString::fromStdString(timeness.substr(0, 16)), QString("0830123014301915"));
    QCOMPARE(QString::fromStdString(window.answer().bodies.timeStop), QString("1915"));
    QCOMPARE(QString::fromStdString(window.answer().bodies.timeStart), QString("0700"));

    // What the window asked for, sent to an emulated sign.
    test::SimSign sign(fixture);
    QVERIFY(sign.ready());
    QString out;
    QVERIFY2(sign.send({"--kind", "schedule"}, &out) == 0, qPrintable(out));
    sign.stop();
    const QJsonObject state = sign.signState();
    QCOMPARE(state["schedule"].toObject()["normal"].toString(), QString::fromStdString(timeness));
    QCOMPARE(state["switch_off"].toString(), QString("1915"));
    QCOMPARE(state["switch_on"].toString(), QString("0700"));
}

QTEST_MAIN(TtimeFormTest)
#include "TtimeFormTest.moc"
