// Errors in the user's language: a window shows an error that has a language key in the
// language of the message texts (French, English ...), with its values filled in, and the
// English sentence of an error that has none. Port errors keep their key on their way from the
// link worker's thread to the port error window.

#include "core/Result.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/MessageTexts.h"
#include "core/platform/PlatformMessages.h"
#include "core/services/AppContext.h"
#include "core/services/JobOutcome.h"
#include "core/services/LinkWorker.h"
#include "gui/sendflow/FlowTexts.h"
#include "gui/sendflow/JobEventBridge.h"
#include "gui/sendflow/SendFlow.h"
#include "gui/sendflow/Tformerror.h"
#include "gui/sendflow/TfrmPortErr.h"
#include "support/TempDir.h"

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>
#include <thread>

using namespace halvane;
using namespace halvane::gui;

namespace {

const std::filesystem::path kData(HALVANE_SOURCE_DATA_DIR);
const std::string kDevice = "/dev/ttyUSB7";

// The busy-port error as the serial port makes it.
Error busyPort() {
    return keyedError(ErrorKind::Busy, kDevice, platform::messages::kPortBusy, {kDevice});
}

// The language's own sentence for a key, filled with one value.
QString shippedSentence(const char* language, const char* key, const std::string& value) {
    const i18n::LanguageFile file = i18n::LanguageFile::load(kData / "language", language);
    const auto text = file.document().value("NewMessage", key);
    return text ? QString::fromStdString(fillPlaceholders(*text, {value})) : QString();
}

} // namespace

class ErrorLanguageTest : public QObject {
    Q_OBJECT

  private slots:
    // The port error window and the progress window show the keyed error in the language
    // applied, and an error without a key in its English words whatever the language.
    void windowsShowErrorsInTheLanguage() {
        for (const char* language : {"FRANCAIS", "ENGLISH"}) {
            test::TempDir dir;
            app::SystemClock clock;
            services::AppContext context(dir.path(), clock);
            QVERIFY(i18n::applyLanguageMessages(context.messageTexts, kData, language).ok());
            const QString expected = shippedSentence(language, "PortBusy", kDevice);
            QVERIFY2(expected.contains(QString::fromStdString(kDevice)), language);

            TfrmPortErr port(context);
            port.showError(busyPort());
            QVERIFY2(port.detailsText().startsWith(expected),
                     qPrintable(QString(language) + ": " + port.detailsText()));

            Tformerror progress(context);
            services::JobOutcome outcome;
            outcome.refused = busyPort();
            progress.finishJob(outcome);
            QCOMPARE(progress.statusText(), expected);

            const Error plain{ErrorKind::Io, "", "The disk is full."};
            QCOMPARE(errorSentence(context.messageTexts, plain),
                     QStringLiteral("The disk is full."));
        }
        // The two languages say it differently: the French text is not the English one.
        QVERIFY(shippedSentence("FRANCAIS", "PortBusy", kDevice) !=
                shippedSentence("ENGLISH", "PortBusy", kDevice));
    }

    // A port error reported on the worker's thread reaches the port error window as the whole
    // error, so the window says it in the user's language.
    void aPortErrorFromTheWorkerIsShownInTheLanguage() {
        test::TempDir dir;
        app::SystemClock clock;
        services::AppContext context(dir.path(), clock);
        QVERIFY(i18n::applyLanguageMessages(context.messageTexts, kData, "FRANCAIS").ok());
        services::LinkWorker worker;
        QWidget parent;
        SendFlow flow(context, worker, &parent);
        std::thread job([&flow] { flow.events().portError(busyPort()); });
        job.join();
        QTRY_VERIFY(flow.portErrorWindow().isVisible());
        QVERIFY2(flow.portErrorWindow().detailsText().startsWith(
                     shippedSentence("FRANCAIS", "PortBusy", kDevice)),
                 qPrintable(flow.portErrorWindow().detailsText()));
    }
};

QTEST_MAIN(ErrorLanguageTest)
#include "ErrorLanguageTest.moc"
