// The special-periods window: dates typed into the pickers or picked in their calendars, hours
// from the lists, a period across the year end, a day that does not exist, and locked rows.

#include "gui/schedule/TnewTime.h"
#include "core/i18n/MessageTexts.h"
#include "gui/schedule/DatePickerField.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/support/Screenshot.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace halvane;
using halvane::gui::TnewTime;
using halvane::test::chooseFromList;
using halvane::test::fieldText;
using halvane::test::WindowContext;

namespace {

// Types a date into picker `point` as a user does (day, month, year; the picker moves from
// section to section) and presses Enter, which takes the date without closing the window.
gui::DatePickerField* picker(QWidget& window, int point) {
    return window.findChild<gui::DatePickerField*>(QStringLiteral("DateTimePicker%1").arg(point));
}

void typeDate(QWidget& window, int point, const QString& digits) {
    QLineEdit* field = picker(window, point)->lineEdit();
    window.activateWindow();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, digits);
    QTest::keyClick(field, Qt::Key_Return);
}

// Picks a day in picker `point`'s calendar.
void pickDate(QWidget& window, int point, const QDate& day) {
    QTest::mouseClick(picker(window, point)->calendarButton(), Qt::LeftButton);
    QCalendarWidget* calendar = picker(window, point)->calendarWidget();
    QVERIFY(calendar->isVisible());
    calendar->setCurrentPage(day.year(), day.month());
    calendar->setSelectedDate(day);
    emit calendar->clicked(day);
    QApplication::processEvents();
}

QString pickerText(QWidget& window, int point) {
    return picker(window, point)->lineEdit()->text();
}

} // namespace

class TnewTimeTest : public QObject {
    Q_OBJECT

  private slots:
    void periodAcrossTheYearEnd();
    void dayThatDoesNotExistCannotBeEntered();
    void flaggedRowIsLockedAndSendsItsStartTwice();
    void closingWithoutValidatingCancels();
    void unreadableStoredDateIsToldWithTheDateForm();
    void messagesAreInTheLanguage();
};

void TnewTimeTest::periodAcrossTheYearEnd() {
    WindowContext fixture; // today: 17-12-2026
    TnewTime window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(pickerText(window, 1), QString("17-12-2026"));
    test::saveScreenshot(window, "TnewTime");

    typeDate(window, 1, "24122026");
    typeDate(window, 2, "02012027");
    QCOMPARE(pickerText(window, 1), QString("24-12-2026"));
    QCOMPARE(pickerText(window, 2), QString("02-01-2027"));
    // The next periods are pushed to start no earlier than this one ends.
    QCOMPARE(pickerText(window, 3), QString("02-01-2027"));
    // A start hour gives the end the same time; the end is then set on its own.
    QVERIFY(chooseFromList(window, "Edit1", "18"));
    QCOMPARE(fieldText(window, "Edit3"), QString("18"));
    QVERIFY(chooseFromList(window, "Edit3", "09"));
    QVERIFY(chooseFromList(window, "Edit4", "30"));
    test::saveScreenshot(window, "TnewTime-year-end");

    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    const std::string& timeness = window.answer().timeness;
    QCOMPARE(timeness.size(), std::size_t{72});
    QCOMPARE(QString::fromStdString(timeness.substr(0, 24)), QString("202612241800202701020930"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "SpecialTimeYear1")),
             QString("24-12-2026"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "SpecialTimeYear2")),
             QString("02-01-2027"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "SpecialTime3")), QString("09"));
    QCOMPARE(window.answer().periodText.size(), std::size_t{87});

    // The periods as stored, sent to an emulated sign.
    test::SimSign sign(fixture);
    QVERIFY(sign.ready());
    QString out;
    QVERIFY2(sign.send({"--kind", "schedule", "--program", "special"}, &out) == 0, qPrintable(out));
    sign.stop();
    QCOMPARE(sign.signState()["schedule"].toObject()["special"].toString(),
             QString::fromStdString(timeness));
}

void TnewTimeTest::dayThatDoesNotExistCannotBeEntered() {
    WindowContext fixture;
    TnewTime window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // 29 February exists in 2028: typed day first or picked in the calendar, it is taken.
    typeDate(window, 1, "29022028");
    QCOMPARE(pickerText(window, 1), QString("29-02-2028"));
    pickDate(window, 2, QDate(2032, 2, 29));
    QCOMPARE(pickerText(window, 2), QString("29-02-2032"));
    // Not in 2029: refused with a message that gives the form, and the field shows its date
    // again (pushed up to point 2 by the order of the points).
    bool seen = false;
    QString message;
    test::answerNextModal(
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                message = box->text();
            test::saveScreenshot(*modal, "TnewTime-29-february-refused");
            modal->close();
        },
        &seen);
    typeDate(window, 3, "29022029");
    QVERIFY(seen);
    QVERIFY2(message.contains("29-02-2029") && message.contains("dd-MM-yyyy"), qPrintable(message));
    QCOMPARE(pickerText(window, 3), QString("29-02-2032"));
    test::saveScreenshot(window, "TnewTime-29-february");

    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    for (int point = 1; point <= 6; ++point) {
        const std::string key = "SpecialTimeYear" + std::to_string(point);
        const QString stored = QString::fromStdString(fixture.setting("time", key));
        QVERIFY2(QDate::fromString(stored, "dd-MM-yyyy").isValid(), qPrintable(stored));
        QVERIFY(stored != "29-02-2029");
    }
}

void TnewTimeTest::flaggedRowIsLockedAndSendsItsStartTwice() {
    WindowContext fixture("[time]\nSpecialTimeYear3=20-12-2026\nSpecialTimeYear4=21-12-2026\n"
                          "SpecialTime5=08\nSpecialTime6=15\nSpecialTime7=20\nSpecialTime8=00\n"
                          "SpecialTimeYear5=22-12-2026\nSpecialTimeYear6=22-12-2026\n");
    TnewTime window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* chk2 = window.findChild<QCheckBox*>("chk2");
    QTest::mouseClick(chk2, Qt::LeftButton, {}, QPoint(8, chk2->height() / 2));
    QVERIFY(chk2->isChecked());
    for (const char* name : {"DateTimePicker3", "DateTimePicker4", "Edit5", "Edit8"})
        QVERIFY2(!window.findChild<QWidget*>(name)->isEnabled(), name);
    QVERIFY(window.findChild<QWidget*>("DateTimePicker5")->isEnabled());
    QVERIFY(!chooseFromList(window, "Edit7", "23"));
    test::saveScreenshot(window, "TnewTime-row-locked");

    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    const std::string& timeness = window.answer().timeness;
    QCOMPARE(QString::fromStdString(timeness.substr(24, 24)), QString("202612200815202612200815"));
    QCOMPARE(QString::fromStdString(fixture.setting("time", "SpecialTimeCheck2")), QString("1"));
}

void TnewTimeTest::closingWithoutValidatingCancels() {
    WindowContext fixture;
    TnewTime window(fixture.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    typeDate(window, 1, "24122026");
    window.close();
    QVERIFY(!window.answer().validated); // the send that asked for it is cancelled
    QCOMPARE(QString::fromStdString(fixture.setting("time", "SpecialTimeYear1")),
             QString("<missing>"));
}

void TnewTimeTest::unreadableStoredDateIsToldWithTheDateForm() {
    WindowContext fixture("[time]\nSpecialTimeYear2=31-02-2027\n");
    const std::string before = fixture.settingsText();
    TnewTime window(fixture.context);
    bool seen = false;
    QString message;
    test::answerNextModal(
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                message = box->text();
            modal->close();
        },
        &seen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(seen);
    QVERIFY2(message.startsWith("dd-MM-yyyy") && message.contains("SpecialTimeYear2"),
             qPrintable(message));
    window.close();
    QVERIFY(!window.answer().validated); // the send that asked for it is cancelled
    QCOMPARE(fixture.settingsText(), before);
}

// With French texts, the window's own messages are French: the stored date it cannot read and
// the typed day that does not exist.
void TnewTimeTest::messagesAreInTheLanguage() {
    WindowContext fixture("[time]\nSpecialTimeYear2=31-02-2027\n");
    QVERIFY(i18n::applyLanguageMessages(fixture.context.messageTexts,
                                        std::filesystem::path(HALVANE_SOURCE_DATA_DIR), "FRANCAIS")
                .ok());
    TnewTime window(fixture.context);
    QString message;
    const auto nextMessage = [&message](bool* seen) {
        test::answerNextModal(
            [&message](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    message = box->text();
                modal->close();
            },
            seen);
    };
    bool seen = false;
    nextMessage(&seen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(seen);
    // The date form, then the whole sentence in French: which file, which key, what value.
    QVERIFY2(message.startsWith("dd-MM-yyyy\n\n") &&
                 message.endsWith(QString::fromStdString(fixture.context.settings.path().string()) +
                                  " : [time] SpecialTimeYear2=31-02-2027 n'est pas une date de "
                                  "la forme dd-MM-yyyy"),
             qPrintable(message));

    seen = false;
    nextMessage(&seen);
    typeDate(window, 3, "29022029");
    QVERIFY(seen);
    QVERIFY2(message.startsWith("29-02-2029 n'est pas un jour du calendrier.\nTapez la date"),
             qPrintable(message));
}

QTEST_MAIN(TnewTimeTest)
#include "TnewTimeTest.moc"
