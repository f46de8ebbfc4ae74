// The small windows around the main window: link label, contact window with its service area,
// program-kind question, picture viewer, skin window, Supertexte and the status window.

#include "core/link/ServiceSends.h"
#include "gui/language/LanguageApplier.h"
#include "gui/periphery/ImageView.h"
#include "gui/periphery/TURLLabel.h"
#include "gui/periphery/TfrmAskOpen.h"
#include "gui/periphery/TfrmImageViewer.h"
#include "gui/periphery/Tsendform.h"
#include "gui/periphery/TsknForm.h"
#include "gui/periphery/Ttessmoor.h"
#include "gui/periphery/Ttextscr.h"
#include "gui/support/Screenshot.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <memory>

using namespace halvane;
using namespace halvane::gui;

namespace {

// The installed language files, copied so a test can apply them.
void copyInstalledLanguages(const test::TempDir& dir) {
    // Recursive, so the whole language folder is copied under dir/language, where LanguageApplier
    // looks for it.
    std::filesystem::copy(std::filesystem::path(HALVANE_SOURCE_DATA_DIR) / "language",
                          dir / "language", std::filesystem::copy_options::recursive);
}

// The applier and message texts last only for this call; the tests that follow read the window's
// changed texts after it returns.
void applyInstalledLanguage(const test::TempDir& dir, QWidget& window, const QString& name) {
    halvane::i18n::MessageTexts messages;
    LanguageApplier applier(dir.path(), messages);
    applier.addWindow(&window);
    applier.applyToAllWindows(name);
}

} // namespace

// Receives the links the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Every URL handed to the handler, in the order received.
    QList<QUrl> opened;
  public slots:
    // Must be a slot: QDesktopServices calls the handler by the method name "open", given as a
    // string.
    void open(const QUrl& url) { opened << url; }
};

class PeripheryWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void linkLabelOpensItsUrlWithTheDesktopHandler() {
        UrlCatcher catcher;
        // mailto and https links go to the catcher instead of a real mail program or browser; the
        // handlers are removed at the end because they stay in force for the whole process.
        QDesktopServices::setUrlHandler("mailto", &catcher, "open");
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        TURLLabel label;
        label.setText("sav@example.org");
        label.setUrl("mailto:sav@example.org");
        label.setNormalColor(Qt::blue);
        label.setClickedColor(Qt::darkMagenta);
        QVERIFY(label.font().underline());
        QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
        label.show();

        QSignalSpy clicked(&label, &TURLLabel::clicked);
        // One click opens the URL, switches the text to the clicked colour and emits clicked once.
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(catcher.opened, QList<QUrl>({QUrl("mailto:sav@example.org")}));
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::darkMagenta));
        QCOMPARE(clicked.count(), 1);

        label.setUrl("https://www.example.org/");
        // Return on the focused label opens the current URL too.
        QTest::keyClick(&label, Qt::Key_Return);
        QCOMPARE(catcher.opened.last(), QUrl("https://www.example.org/"));
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("https");
    }

    void contactWindowShowsThePanelOfTheStoredLanguage() {
        test::TempDir dir;
        // GERMAN is none of the four panel languages, and in that case all four panels show; that
        // full height is the reference for the single-panel checks.
        dir.write("tiaoping.ini", "[Language]\nLanguage=GERMAN\n"
                                  "[contact]\nCompany=Lanterne\nEmail=help@example.net\n");
        Ttessmoor window(dir.path());
        const QList<QFrame*> panels = {
            window.findChild<QFrame*>("Panel1"), window.findChild<QFrame*>("Panel2"),
            window.findChild<QFrame*>("Panel3"), window.findChild<QFrame*>("Panel4")};
        window.show();
        QCOMPARE(window.windowTitle(), QString("Orvenna"));
        for (QFrame* panel : panels)
            QVERIFY(panel->isVisible());
        const int fullHeight = window.height();
        // The e-mail link of each panel takes the installation's address.
        auto* mail = window.findChild<TURLLabel*>("URLLabel2");
        QCOMPARE(mail->Url(), QString("mailto:help@example.net"));
        QCOMPARE(mail->text(), QString("help@example.net"));
        // The company name from [contact] is the first line of the maker label.
        QVERIFY(window.findChild<QLabel*>("lblMaker3")->text().startsWith("Lanterne\n"));
        QVERIFY(!window.findChild<TURLLabel*>("URLLabel4")->isVisible());
        // No control shows the focus when the window opens.
        QApplication::processEvents();
        QVERIFY(window.focusWidget() == nullptr || window.focusWidget() == &window);
        test::saveScreenshot(window, "Ttessmoor");
        window.hide();

        const QStringList names = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};
        for (int i = 0; i < names.size(); ++i) {
            // The settings are rewritten before each show, and the window applies them on every
            // show.
            dir.write("tiaoping.ini", "[Language]\nLanguage=" + names[i].toStdString() +
                                          "\n[contact]\nEmail=mailto:sav@example.org\n"
                                          "AfterSalesEmail=sav@example.org\n");
            window.show();
            for (int p = 0; p < panels.size(); ++p)
                QCOMPARE(panels[p]->isVisible(), p == i);
            // The window shrinks to the one visible panel plus 10 pixels.
            QCOMPARE(window.height(), panels[i]->height() + 10);
            QVERIFY(window.height() < fullHeight);
            auto* link = panels[i]->findChild<TURLLabel*>();
            QVERIFY(link);
            // Each panel has four links and its mail link is the second: URLLabel2, 6, 10 and 14
            // for i = 0 to 3.
            auto* mailLink = window.findChild<TURLLabel*>("URLLabel" + QString::number(4 * i + 2));
            QCOMPARE(mailLink->Url(), QString("mailto:sav@example.org"));
            QCOMPARE(mailLink->text(), QString("sav@example.org"));
            if (i == 0)
                test::saveScreenshot(window, "Ttessmoor-FRANCAIS");
            window.hide();
        }
    }

    void doubleClickOnTheServiceAreaSendsTheSequenceTwelveTimes() {
        test::TempDir dir;
        Ttessmoor window(dir.path());
        std::vector<link::Bytes> sent;
        bool enabledWhileSending = true;
        // The sender records the sends and whether the area is enabled during the call; the test
        // expects it disabled then and enabled again afterwards.
        window.setServiceSender([&](const std::vector<link::Bytes>& sends) {
            sent = sends;
            enabledWhileSending = window.serviceArea()->isEnabled();
        });
        QSignalSpy requested(&window, &Ttessmoor::serviceSendsRequested);
        window.show();
        QWidget* area = window.serviceArea();
        QCOMPARE(area->size(), QSize(39, 39));
        // A 39×39 area whose top-left corner lies 46 pixels from the right edge and 66 from the
        // bottom.
        QCOMPARE(area->geometry().topLeft(), QPoint(window.width() - 46, window.height() - 66));
        QTest::mouseDClick(area, Qt::LeftButton);
        QCOMPARE(sent, link::serviceSends());
        QCOMPARE(sent.size(), std::size_t(12));
        QVERIFY(!enabledWhileSending);
        QVERIFY(area->isEnabled());
        QCOMPARE(requested.count(), 1);
    }

    void programKindQuestionAnswersNormalOrSpecial() {
        test::TempDir dir;
        copyInstalledLanguages(dir);
        TfrmAskOpen ask;
        QVERIFY(ask.windowFlags().testFlag(Qt::FramelessWindowHint));
        // The single-shot timer fires inside askActiveProgram's own event loop: Escape must leave
        // the question open, then the named button answers it, Button1 with 0 and Button2 with 1.
        auto answer = [&](const char* button) {
            QTimer::singleShot(0, &ask, [&ask, button] {
                QTest::keyClick(&ask, Qt::Key_Escape); // no cancel: the question stays
                QVERIFY(ask.isVisible());
                ask.findChild<QPushButton*>(button)->click();
            });
            return ask.askActiveProgram();
        };
        QCOMPARE(answer("Button1"), 0);
        QCOMPARE(answer("Button2"), 1);

        applyInstalledLanguage(dir, ask, "FRANCAIS");
        ask.show();
        // The window is centred on the screen's available area.
        QCOMPARE(ask.frameGeometry().center(), ask.screen()->availableGeometry().center());
        test::saveScreenshot(ask, "TfrmAskOpen");
        ask.hide();
    }

    void pictureViewerZoomsToTheScreenHeight() {
        // 1080 / 3558 × 100: a picture made for the help pages fits a 1080-pixel screen.
        QVERIFY(std::abs(imageViewerZoomPercent(1080) - 30.354) < 0.001);
        QVERIFY(std::abs(imageViewerZoomPercent(3558) - 100.0) < 1e-9);

        test::TempDir dir;
        QImage picture(1200, 2000, QImage::Format_RGB32);
        picture.fill(QColor(0x2a, 0x6f, 0xd6));
        {
            QPainter painter(&picture);
            painter.fillRect(100, 100, 1000, 1800, QColor(0xf5, 0xf5, 0xf0));
            painter.setPen(QPen(Qt::black, 6));
            painter.drawRect(200, 300, 800, 500);
            painter.setFont(QFont("Liberation Sans", 80));
            painter.drawText(QRect(100, 1000, 1000, 300), Qt::AlignCenter, "Aide 1");
        }
        const std::string file = (dir / "1.png").string();
        QVERIFY(picture.save(QString::fromStdString(file)));

        TfrmImageViewer viewer;
        viewer.path = QString::fromStdString(file);
        viewer.setWindowTitle("stale title");
        viewer.show();
        // Showing the viewer clears a title set earlier and maximises it.
        QCOMPARE(viewer.windowTitle(), QString());
        QVERIFY(viewer.windowState().testFlag(Qt::WindowMaximized));
        ImageView* view = viewer.view();
        QCOMPARE(view->image().size(), QSize(1200, 2000));
        // The expected zoom comes from the screen's full height, not its available height.
        const double expected = imageViewerZoomPercent(viewer.screen()->geometry().height());
        QCOMPARE(view->zoom(), expected);
        // The scroll bars follow the maximised size once the queued range changes are in.
        QApplication::processEvents();
        // The scroll ranges change in two queued steps, so two passes are needed before the
        // vertical bar's visibility is checked.
        QApplication::processEvents();
        QVERIFY(!view->verticalScrollBar()->isVisible());
        test::saveScreenshot(viewer, "TfrmImageViewer");

        // The wheel zooms in and out.
        QWheelEvent in(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(),
                       QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &in);
        QVERIFY(view->zoom() > expected);
        // A step of -240 is twice the +120 step in the other direction, so the zoom ends below
        // where it started.
        QWheelEvent out(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(),
                        QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &out);
        QVERIFY(view->zoom() < expected);
        const double wheeled = view->zoom();
        QTest::keyClick(view, Qt::Key_Plus);
        // Plus zooms in by a factor of 1.25 of the current zoom.
        QCOMPARE(view->zoom(), wheeled * 1.25);

        // "Valider" closes with OK; a picture that cannot be read leaves the view empty.
        QSignalSpy finished(&viewer, &QDialog::finished);
        viewer.findChild<QPushButton*>("Button1")->click();
        QCOMPARE(finished.count(), 1);
        // The finished signal carries Accepted.
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        viewer.path = QString::fromStdString((dir / "missing.png").string());
        viewer.show();
        // The view keeps no earlier picture: the image is null when the file cannot be read.
        QVERIFY(view->image().isNull());
        viewer.hide();
    }

    void skinWindowKeepsTheStoredNameAndClosesOnOk() {
        test::TempDir dir;
        copyInstalledLanguages(dir);
        TsknForm skin;
        // "Style" is the title before any language is applied.
        QCOMPARE(skin.windowTitle(), QString("Style"));
        skin.setSkinName("Bleu");
        QCOMPARE(skin.skinName(), QString("Bleu"));
        applyInstalledLanguage(dir, skin, "FRANCAIS");
        skin.show();
        test::saveScreenshot(skin, "TsknForm");
        skin.findChild<QPushButton*>("Button1")->click();
        QVERIFY(!skin.isVisible());
    }

    void supertexteAndStatusWindowsExistAndAreTranslated() {
        test::TempDir dir;
        copyInstalledLanguages(dir);
        Ttextscr textscr;
        QCOMPARE(textscr.windowTitle(), QString("Supertexte"));
        // The picture is 48×16; a pixel drawn into it shows after refresh().
        QCOMPARE(textscr.picture().size(), QSize(48, 16));
        textscr.picture().setPixel(3, 3, qRgb(255, 0, 0));
        textscr.refresh();
        test::saveScreenshot(textscr, "Ttextscr");
        textscr.hide();

        Tsendform send;
        auto* label = send.findChild<QLabel*>("Label1");
        // This text is the one shown before any language is applied; ENGLISH must replace it, and
        // applying the language does not show the window.
        QCOMPARE(label->text(), QString::fromUtf8("通讯中……"));
        applyInstalledLanguage(dir, send, "ENGLISH");
        QVERIFY(label->text() != QString::fromUtf8("通讯中……"));
        QVERIFY(!send.isVisible());
        test::saveScreenshot(send, "Tsendform");
        send.hide();
    }
};

QTEST_MAIN(PeripheryWindowsTest)
#include "PeripheryWindowsTest.moc"
