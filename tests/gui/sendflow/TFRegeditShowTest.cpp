// The device selection window (check rule across families, the synchronisation question,
// what "OK" leaves behind) and the master/slave dialog.

#include "gui/sendflow/TFRegeditShow.h"
#include "core/app/DeviceProfiles.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"
#include "core/link/LinkMessages.h"
#include "gui/language/WindowTranslator.h"
#include "gui/schedule/ScheduleWindowTestSupport.h"
#include "gui/sendflow/TFormSetMain.h"
#include "gui/support/Screenshot.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace halvane;
using namespace halvane::gui;
using halvane::test::WindowContext;

namespace {

// Tests drive the device selection window (TFRegeditShow) and the master dialog (TFormSetMain)
// against a WindowContext whose settings text and profile files are written before each window is
// built, because the windows read them when prepared or shown. The selection tests check three
// things: the family check rule, when the synchronisation group is enabled, and what OK writes to
// the profiles, the send targets and the device selection. The dialog tests replace
// sendAssignments with a lambda that keeps the completion callback, so each test decides when a
// job ends and what outcome comes back. Results and problems are checked in the language the
// settings name.
const char* const kSigns[] = {"LD010-0001", "LD011-0001", "GB010-0001", "LD110-0001"};

// Writes Regedit/<sign>.ini for each of kSigns with using=1 only for usingSign and using=0 for the
// rest; with nullptr every profile gets 0. For example, addProfiles(w, "LD010-0001") marks that
// profile alone as in use, which is why the window starts with that one sign checked.
void addProfiles(WindowContext& w, const char* usingSign = nullptr) {
    for (const char* s : kSigns)
        w.folder.write(std::string("Regedit/") + s + ".ini",
                       std::string("[system]\r\nusing=") +
                           (usingSign && std::string(usingSign) == s ? "1" : "0") + "\r\n");
}

// Sorted so that the comparisons below do not depend on the order of the list rows.
QStringList checkedSigns(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    out.sort();
    return out;
}

// Returns nullptr for an unknown sign, and the callers dereference the result at once, so only
// signs known to be in the list may be passed.
QListWidgetItem* itemFor(QListWidget* list, const QString& sign) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == sign)
            return list->item(i);
    return nullptr;
}

} // namespace

class TFRegeditShowTest : public QObject {
    Q_OBJECT

  private slots:
    void checkRuleKeepsOneFamilyAndOffersSynchronisation();
    void historySignsReplaceTheProfiles();
    void masterDialogSetAndUnSet();
    void masterResultReadsInTheLanguage_data();
    void masterResultReadsInTheLanguage();
    void damagedAnimationListIsToldInTheLanguage();
};

void TFRegeditShowTest::checkRuleKeepsOneFamilyAndOffersSynchronisation() {
    // The profile with using=1 is the only one checked at first, and a single checked sign leaves
    // the synchronisation group disabled.
    WindowContext w("[Language]\r\nLanguage=ENGLISH\r\n");
    addProfiles(w, "LD010-0001");
    TFRegeditShow window(w.context);
    window.prepare();
    window.show();
    auto* list = window.findChild<QListWidget*>("CheckListBox1");
    auto* group = window.findChild<QGroupBox*>("grpSync");
    auto* yes = window.findChild<QRadioButton*>("rbYes");
    auto* no = window.findChild<QRadioButton*>("rbNo");
    auto* master = window.findChild<QLineEdit*>("edtMaster");
    QCOMPARE(list->count(), 4);
    QCOMPARE(checkedSigns(list), QStringList{"LD010-0001"}); // the profile marked as in use
    QVERIFY(!group->isEnabled());

    // A GB sign checked while LD signs are: only the GB family stays checked.
    itemFor(list, "GB010-0001")->setCheckState(Qt::Checked);
    QCOMPARE(checkedSigns(list), QStringList{"GB010-0001"});
    // Back to an LD sign: every sign of its family is checked (LD0 and LD1 together).
    itemFor(list, "LD011-0001")->setCheckState(Qt::Checked);
    QCOMPARE(checkedSigns(list), (QStringList{"LD010-0001", "LD011-0001", "LD110-0001"}));
    QVERIFY2(!group->isEnabled(), "LD0 and LD1 cannot be synchronised");

    // With LD110 removed, only LD010 and LD011 remain, and the group opens with "no" selected and
    // the master field hidden.
    itemFor(list, "LD110-0001")->setCheckState(Qt::Unchecked);
    QCOMPARE(checkedSigns(list), (QStringList{"LD010-0001", "LD011-0001"}));
    QVERIFY(group->isEnabled());
    QVERIFY(no->isChecked());
    QVERIFY(!master->isVisible());
    yes->click();
    QVERIFY(master->isVisible());
    // The master field names the first checked sign followed by a space. The rest of its text is
    // not checked.
    QVERIFY(master->text().startsWith("LD010-0001 "));
    halvane::test::saveScreenshot(window, "TFRegeditShow-synchronise");

    // Any change of the checks puts the answer back to "no".
    itemFor(list, "LD110-0001")->setCheckState(Qt::Checked);
    itemFor(list, "LD110-0001")->setCheckState(Qt::Unchecked);
    QVERIFY(no->isChecked());
    yes->click();

    QTest::mouseClick(window.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // A fresh DeviceProfiles reads the using flags back from the program folder, so these checks
    // see what OK wrote to disk rather than the window's state.
    const halvane::app::DeviceProfiles profiles(w.context.programFolder);
    QVERIFY(profiles.readUsing("LD010-0001"));
    QVERIFY(profiles.readUsing("LD011-0001"));
    QVERIFY(!profiles.readUsing("GB010-0001"));
    // Two targets, one for each checked sign, with LD010 as the synchronisation master.
    QCOMPARE(w.context.sendDatabase.targets.size(), 2u);
    QVERIFY(w.context.deviceSelection.synchronisationChosen);
    QCOMPARE(w.context.deviceSelection.sendJobMasterAddress(), std::string("LD010-0001"));
    QCOMPARE(w.context.deviceSelection.signTypeId, 2);
}

void TFRegeditShowTest::historySignsReplaceTheProfiles() {
    WindowContext w;
    addProfiles(w);
    TFRegeditShow window(w.context);
    // The record's signs, not the four profiles; the first one's family is checked.
    window.prepare(std::vector<std::string>{"GB010-0001", "LD020-0002", "GB011-0002"});
    auto* list = window.findChild<QListWidget*>("CheckListBox1");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(1)->text(), QStringLiteral("LD020-0002"));
    QCOMPARE(checkedSigns(list), (QStringList{"GB010-0001", "GB011-0002"}));
    halvane::test::saveScreenshot(window, "TFRegeditShow");
    // Closing without "OK" leaves the targets alone.
    window.reject();
    QVERIFY(w.context.sendDatabase.targets.empty());
}

void TFRegeditShowTest::masterDialogSetAndUnSet() {
    // The mainled section names LD011 as master, so the dialog starts with that sign selected and
    // the choice enabled.
    WindowContext w("[mainled]\r\nisenable=1\r\nmaster=LD011-0001\r\n");
    addProfiles(w);
    TFormSetMain dialog(w.context);
    std::vector<halvane::app::MasterAssignment> sent;
    std::function<void(const services::JobOutcome&)> finish;
    // The lambda keeps both the assignments and the done callback. Nothing finishes until the test
    // calls finish, so results can be checked at a moment the test chooses.
    dialog.sendAssignments = [&](const std::vector<halvane::app::MasterAssignment>& a,
                                 std::function<void(const services::JobOutcome&)> done) {
        sent = a;
        finish = std::move(done);
    };
    dialog.show();
    QCOMPARE(dialog.signs().size(), 4);
    QCOMPARE(dialog.selectedSign(), QStringLiteral("LD011-0001"));
    QVERIFY(dialog.choiceEnabled());

    dialog.selectSign("LD010-0001");
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    // Set writes master and isenable before any outcome arrives.
    QCOMPARE(w.setting("mainled", "master"), std::string("LD010-0001"));
    QCOMPARE(w.setting("mainled", "isenable"), std::string("1"));
    QCOMPARE(sent.size(), 4u);
    // rfind("LD", 0) == 0 is a prefix test. Every LD sign is told the chosen master, and the GB
    // sign is told 00000-0000.
    for (const halvane::app::MasterAssignment& a : sent)
        QCOMPARE(a.masterAddress,
                 std::string(a.sign.rfind("LD", 0) == 0 ? "LD010-0001" : "00000-0000"));
    // GB010 fails with reason "AnswerError". The result column shows OK for a success and the
    // reason for a failure.
    services::JobOutcome outcome;
    outcome.signs = {{"LD010-0001", services::SignOutcome::State::Succeeded, "", ""},
                     {"LD011-0001", services::SignOutcome::State::Succeeded, "", ""},
                     {"GB010-0001", services::SignOutcome::State::Failed, "master", "AnswerError"},
                     {"LD110-0001", services::SignOutcome::State::Succeeded, "", ""}};
    finish(outcome);
    QCOMPARE(dialog.resultText("LD011-0001"), QStringLiteral("OK"));
    QCOMPARE(dialog.resultText("GB010-0001"), QStringLiteral("AnswerError"));
    halvane::test::saveScreenshot(dialog, "TFormSetMain");

    // UnSet clears the master in the settings and clears the selection. Because the lambda
    // overwrites sent on each call, the loop below checks the new assignments, each one with
    // 00000-0000.
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnUnSet"), Qt::LeftButton);
    QCOMPARE(w.setting("mainled", "master"), std::string("00000-0000"));
    QCOMPARE(w.setting("mainled", "isenable"), std::string("0"));
    QVERIFY(dialog.selectedSign().isEmpty());
    for (const halvane::app::MasterAssignment& a : sent)
        QCOMPARE(a.masterAddress, std::string("00000-0000"));

    // ReSet enables the choice again and empties the result texts.
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnReSet"), Qt::LeftButton);
    QVERIFY(dialog.choiceEnabled());
    QVERIFY(dialog.resultText("LD011-0001").isEmpty());
    dialog.close();
}

void TFRegeditShowTest::masterResultReadsInTheLanguage_data() {
    // Each row gives the language name as written in the settings and the full text expected for
    // the failed sign.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("failed");
    QTest::newRow("french") << "FRANCAIS"
                            << QStringLiteral("ÉCHEC DE LA COMMUNICATION ! Vérifiez la liaison "
                                              "avec la croix. (la croix n'a pas répondu)");
    QTest::newRow("english") << "ENGLISH"
                             << QStringLiteral("COMMUNICATION FAILED! Check the link to the "
                                               "cross. (the sign did not answer)");
}

// A sign whose master step failed shows the outcome's message and its reason in the user's
// language, not the outcome key with the English reason.
void TFRegeditShowTest::masterResultReadsInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, failed);
    WindowContext w("[Language]\r\nLanguage=" + language.toStdString() +
                    "\r\n[mainled]\r\nisenable=1\r\nmaster=LD010-0001\r\n");
    // Loads the message texts for the language from the source data folder. Outcome keys are
    // turned into the user's text only after this load succeeds.
    QVERIFY(i18n::applyLanguageMessages(w.context.messageTexts,
                                        std::filesystem::path(HALVANE_SOURCE_DATA_DIR),
                                        language.toStdString())
                .ok());
    // Only two profile files are written here, so the dialog lists two signs.
    w.folder.write("Regedit/LD010-0001.ini", "[system]\r\nusing=0\r\n");
    w.folder.write("Regedit/LD011-0001.ini", "[system]\r\nusing=0\r\n");
    TFormSetMain dialog(w.context);
    // The window's own texts in the same language, as the program's applier puts them.
    translateWindowWidgets(&dialog, i18n::LanguageFile::load(
                                        std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language",
                                        language.toStdString()));
    std::function<void(const services::JobOutcome&)> finish;
    dialog.sendAssignments = [&](const std::vector<halvane::app::MasterAssignment>&,
                                 std::function<void(const services::JobOutcome&)> done) {
        finish = std::move(done);
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.selectSign("LD010-0001");
    QTest::mouseClick(dialog.findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    // A set finish callback shows that Set reached sendAssignments.
    QVERIFY(finish);

    // LD011 fails with an answer error keyed to kSignNoAnswer. signOutcomesOf derives the per-sign
    // outcomes from these steps, so the failure reason comes from the keyed message.
    const std::vector<link::SendStepResult> steps = {
        {"LD010-0001", "master", "SendingOk", ""},
        link::stepResult("LD011-0001", "master", "AnswerError",
                         keyedError(ErrorKind::Answer, "", link::messages::kSignNoAnswer)),
    };
    services::JobOutcome outcome;
    outcome.steps = steps;
    outcome.signs = services::signOutcomesOf({"LD010-0001", "LD011-0001"}, steps, false);
    finish(outcome);
    QCOMPARE(dialog.resultText("LD010-0001"), QStringLiteral("OK"));
    QCOMPARE(dialog.resultText("LD011-0001"), failed);
    halvane::test::saveScreenshot(dialog, "TFormSetMain-" + language + "-failed");
    dialog.close();
}

// A list of animations in the settings that cannot be read is reported, after "OK", in the
// user's language.
void TFRegeditShowTest::damagedAnimationListIsToldInTheLanguage() {
    // The "x" in LDList makes the animation list unreadable, and the test expects that to show up
    // as a problem after OK.
    WindowContext w("[Language]\r\nLanguage=FRANCAIS\r\n[AnimationList]\r\nLDList=1,x,3\r\n");
    QVERIFY(i18n::applyLanguageMessages(w.context.messageTexts,
                                        std::filesystem::path(HALVANE_SOURCE_DATA_DIR), "FRANCAIS")
                .ok());
    addProfiles(w, "LD010-0001");
    TFRegeditShow window(w.context);
    window.prepare();
    window.show();
    QTest::mouseClick(window.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // Exactly one problem is expected. Only its start, which names the file, the section and the
    // key in French, is compared.
    QCOMPARE(window.problems().size(), 1u);
    const QString problem = QString::fromStdString(window.problems().front());
    QVERIFY2(problem.startsWith("tiaoping.ini, section [AnimationList], clé LDList : "),
             qPrintable(problem));
}

QTEST_MAIN(TFRegeditShowTest)
#include "TFRegeditShowTest.moc"
