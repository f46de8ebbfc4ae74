// The splash: shown for its time while events keep being processed (its picture moves), then
// hidden.

#include "gui/TfrmStart.h"

#include "core/app/ProgramFolder.h"
#include "core/services/AppContext.h"
#include "gui/CrossPreview.h"
#include "gui/support/Screenshot.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace halvane;

// Builds a real AppContext over a temporary folder seeded from the source data, so the splash can
// load its texts and picture as the program does.
class TfrmStartTest : public QObject {
    Q_OBJECT

  private slots:
    void showsWhileEventsAreProcessed() {
        test::TempDir dir;
        QVERIFY(halvane::app::seedProgramFolder(dir.path(),
                                                std::filesystem::path(HALVANE_SOURCE_DATA_DIR))
                    .ok());
        halvane::app::SystemClock clock;
        halvane::services::AppContext context(dir.path(), clock);
        gui::GuiContext texts(context);
        gui::TfrmStart splash(texts);
        int litDuringPause = 0;
        bool visibleDuringPause = false;
        // The single-shot fires at 900 ms, inside the 1200 ms that showFor waits. It can only run
        // if showFor keeps processing events meanwhile. It records visibility and counts lit LEDs
        // in rows 16 to 31 and columns 0 to 47.
        QTimer::singleShot(900, &splash, [&] {
            visibleDuringPause = splash.isVisible();
            auto* cross = splash.findChild<gui::CrossPreview*>(QStringLiteral("Image1"));
            for (int r = 16; r < 32; ++r)
                for (int c = 0; c < 48; ++c)
                    litDuringPause += cross->lit(c, r) ? 1 : 0;
            test::saveScreenshot(splash, QStringLiteral("TfrmStart"));
        });
        QElapsedTimer timer;
        timer.start();
        // Returns only after the full 1200 ms, with the splash hidden again.
        splash.showFor(1200);
        QVERIFY(timer.elapsed() >= 1200);
        QVERIFY(visibleDuringPause);
        QVERIFY(litDuringPause > 0); // the time has rolled in meanwhile
        QVERIFY(!splash.isVisible());
    }
};

QTEST_MAIN(TfrmStartTest)
#include "TfrmStartTest.moc"
