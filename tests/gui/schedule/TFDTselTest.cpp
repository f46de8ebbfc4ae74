// The date-window window: calendars that cannot end before they start, hours from the lists,
// and what "OK" leaves in the row's date window and caption.

#include "gui/schedule/TFDTsel.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/support/Screenshot.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace halvane;
using halvane::gui::TFDTsel;
using halvane::test::chooseFromList;
using halvane::test::fieldText;
using halvane::test::WindowContext;

namespace {

// Turns the calendar to the day's month and emits clicked directly, so the window reacts exactly
// as to a user click without locating the day's cell.
void clickDay(QWidget& window, const char* calendar, const QDate& day) {
    auto* cal = window.findChild<QCalendarWidget*>(calendar);
    cal->setCurrentPage(day.year(), day.month());
    emit cal->clicked(day);
}

} // namespace

class TFDTselTest : public QObject {
    Q_OBJECT

  private slots:
    void windowOfARowFromTheCalendarsAndLists();
};

void TFDTselTest::windowOfARowFromTheCalendarsAndLists() {
    // The default fixture has no settings file and a clock set to 17-12-2026.
    WindowContext fixture;
    halvane::program::DisplayProgram& program = fixture.context.normalProgram;
    // Row 0, which setRow selects, must be committed into the program before the window reads it.
    program.appendPending({"1:Texte.11", true});
    program.commitPending();
    TFDTsel window(fixture.context);
    // The spy counts dateWindowChanged, which must fire exactly once, on OK.
    QSignalSpy changed(&window, &TFDTsel::dateWindowChanged);
    window.setRow(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(fieldText(window, "Edit3"), QString("23"));
    test::saveScreenshot(window, "TFDTsel");

    clickDay(window, "cal1", QDate(2025, 3, 14));
    clickDay(window, "cal2", QDate(2025, 3, 10)); // before the start: ignored
    // The end field already shows the start date, so the refused earlier day leaves it unchanged.
    QCOMPARE(fieldText(window, "edt2"), QString("14/03/2025"));
    clickDay(window, "cal2", QDate(2025, 4, 2));
    QCOMPARE(fieldText(window, "edt1"), QString("14/03/2025"));
    QCOMPARE(fieldText(window, "edt2"), QString("02/04/2025"));
    // Every day from 08:30 to 18:00.
    QTest::mouseClick(window.findChild<QRadioButton*>("rg1Item0"), Qt::LeftButton);
    QVERIFY(chooseFromList(window, "Edit1", "8"));
    QVERIFY(chooseFromList(window, "Edit2", "30"));
    QVERIFY(chooseFromList(window, "Edit3", "18"));
    // An end hour before the start hour is refused.
    QVERIFY(chooseFromList(window, "Edit3", "7"));
    QCOMPARE(fieldText(window, "Edit3"), QString("18"));
    // Edit4 is the end minute, giving an end time of 18:00.
    QVERIFY(chooseFromList(window, "Edit4", "0"));
    test::saveScreenshot(window, "TFDTsel-chosen");

    QTest::mouseClick(window.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QCOMPARE(changed.count(), 1);
    const auto& bytes = fixture.context.theDateAndTime.date_time[0];
    // The expected bytes hold each number's decimal digits as hex digits: 0x25 0x03 0x14 is the
    // start 2025-03-14, the next three are the end 2025-04-02, then 08:30 and 18:00.
    const std::uint8_t expected[10] = {0x25, 0x03, 0x14, 0x25, 0x04, 0x02, 0x08, 0x30, 0x18, 0x00};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(int(bytes[static_cast<std::size_t>(i)]), int(expected[i]));
    // The caption gains the day/month range, without leading zeros, in front of the item's own
    // text.
    QCOMPARE(QString::fromStdString(program.item(0).caption), QString("14/3 To 2/4  1:Texte.11"));
    // With the first radio item (every day) chosen, Ctimeflag is 0.
    QCOMPARE(int(fixture.context.theDateAndTime.Ctimeflag), 0);
}

QTEST_MAIN(TFDTselTest)
#include "TFDTselTest.moc"
