// The desktop program as processes: --version, one instance per program folder, a second start
// that raises the first and ends, messages handed to the running instance (carried out by its
// history window), and --message when none runs.

#include "core/app/ProgramFolder.h"
#include "core/program/HistoryStore.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <tuple>

using halvane::test::TempDir;

namespace {

// Every child process runs on the offscreen platform, so it needs no display. HALVANE_HOME is
// removed, so a value set in the test's own environment does not reach the child.
QProcessEnvironment offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("HALVANE_HOME"));
    return environment;
}

// exitCode starts at -1, and runToEnd sets -2 when the process does not end in time.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the HALVANE_GUI program and waits up to timeoutMs. On timeout the process is killed and
// the result holds exit code -2 with "did not end" as its error text, so a hang stays apart from a
// real exit code. Otherwise both output streams are read whole after the process ends.
Run runToEnd(const QStringList& arguments, int timeoutMs = 30000) {
    QProcess process;
    process.setProcessEnvironment(offscreen());
    process.start(QStringLiteral(HALVANE_GUI), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-2, {}, QStringLiteral("did not end")};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// The first instance, started and waited for until it says it is ready.
class FirstInstance {
  public:
    // The constructor blocks until stderr holds "halvane: ready", 30 s pass or the process ends.
    // The outcome is kept in ready_ rather than failing here, so the test can print the collected
    // stderr.
    explicit FirstInstance(const TempDir& dir) {
        process_.setProcessEnvironment(offscreen());
        process_.start(QStringLiteral(HALVANE_GUI),
                       {QStringLiteral("--no-splash"), QStringLiteral("--home"),
                        QString::fromStdString(dir.path().string())});
        ready_ = waitFor(QStringLiteral("halvane: ready"));
    }
    // terminate asks the process to end, and kill follows after 5 s. The last wait keeps the
    // QProcess from being destroyed while its process still runs.
    ~FirstInstance() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished();
    }
    bool ready() const { return ready_; }
    bool running() const { return process_.state() == QProcess::Running; }
    // Waits until the instance's stderr holds `text`.
    bool waitFor(const QString& text, int timeoutMs = 30000) {
        QElapsedTimer timer;
        timer.start();
        // errors_ builds up across calls, so text that arrived during an earlier wait still
        // matches, and text already present returns true at once. The timeout and a process that
        // has ended are checked before each wait of 100 ms.
        while (!errors_.contains(text)) {
            if (timer.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(100);
            errors_ += QString::fromUtf8(process_.readAllStandardError());
        }
        return true;
    }
    const QString& errors() const { return errors_; }

  private:
    QProcess process_;
    QString errors_;
    bool ready_ = false;
};

QString home(const TempDir& dir) {
    return QString::fromStdString(dir.path().string());
}

// A history of one normal program (2 rows, entry 1) and one special program (3 rows, entry 2).
void writeHistory(const TempDir& dir) {
    // The fixed clock gives the entries fixed times. Entries are numbered 1 and 2 in the order
    // they are recorded, as the handover messages below expect.
    halvane::app::VirtualClock clock(halvane::app::LocalTime{2026, 12, 16, 18, 0, 0, 3});
    auto store = std::move(halvane::program::HistoryStore::open(dir.path(), clock)).value();
    for (const auto& [type, rows, name] :
         {std::tuple{halvane::program::HistoryEntryType::NormalProgram, 2, "Ouvert"},
          std::tuple{halvane::program::HistoryEntryType::SpecialProgram, 3, "Garde"}}) {
        halvane::program::HistoryEntryInput in;
        in.type = type;
        in.name = name;
        in.signs = {"LD010-0001"};
        in.bright = 3;
        // Seven copies of the same 16-character day block form the start of the normal schedule,
        // and the fixed fields after them complete it.
        for (int day = 0; day < 7; ++day)
            in.normalSchedule += "0800120014001900";
        in.normalSchedule += "1010101"
                             "1"
                             "2000"
                             "0700";
        in.specialSchedule = "10-03-203011-03-203012-03-203013-03-203014-03-203015-03-2030"
                             "080020000800200008002000"
                             "010";
        // Each entry gets `rows` records, 2 for the normal program and 3 for the special one,
        // matching the "(2 row(s))" and "(3 row(s))" texts expected in the handover test.
        for (int i = 0; i < rows; ++i) {
            halvane::program::ProjectRecord r;
            r.index = std::to_string(i);
            r.caption = std::string(name) + " " + std::to_string(i + 1);
            r.name = "7";
            r.time = "0";
            r.date_time = std::string(28, '0');
            r.dates = "NO";
            r.datee = "NO";
            in.program.push_back(r);
        }
        const auto id = store->recordEntry(in);
        QVERIFY2(id.ok(), id.ok() ? "" : id.error().message.c_str());
    }
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

  private slots:
    void versionIsTheProjectVersion() {
        const Run run = runToEnd({QStringLiteral("--version")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("halvane ")), qPrintable(run.out));
        // The last word of the output must contain exactly two dots, as in "halvane 1.2.3".
        QVERIFY(run.out.trimmed().split(QLatin1Char(' ')).last().count(QLatin1Char('.')) == 2);
    }

    void messageWithoutARunningInstanceFails() {
        TempDir dir;
        const Run run = runToEnd({QStringLiteral("--home"), home(dir), QStringLiteral("--message"),
                                  QStringLiteral("HistoryShow")});
        // No instance runs for this folder, so the message cannot be handed over. The process
        // exits with 1 and tells the user to start the program first.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("start halvane first")), qPrintable(run.err));
    }

    void secondStartHandsOverToTheFirst() {
        TempDir dir;
        writeHistory(dir);
        FirstInstance first(dir);
        QVERIFY2(first.ready(), qPrintable(first.errors()));

        // Without a parameter the second start only raises the first one and ends at once.
        const Run second =
            runToEnd({QStringLiteral("--home"), home(dir), QStringLiteral("--no-splash")}, 15000);
        QCOMPARE(second.exitCode, 0);
        // The second process must not print "ready", which shows it never started its own windows,
        // and the first instance keeps running.
        QVERIFY(!second.err.contains(QStringLiteral("ready")));
        QVERIFY(first.running());

        // The messages reach the running instance's history window, which restores the
        // newest programs of its history (and says what it did).
        const struct {
            const char* text;
            const char* handled;
        } messages[] = {
            {"CurrenShow1",
             "history window, Button3: restored the special program of entry 2 (3 row(s))"},
            {"CurrenShow0",
             "history window, Button2: restored the normal program of entry 1 (2 row(s))"},
            {"ProgramShow", "history window, Button1: restored the normal program of entry 1 "
                            "(2 row(s)), restored the special program of entry 2 (3 row(s))"},
            {"CurrenShowx", "ignored"},
            {"HistoryShow", "history window"}};
        for (const auto& m : messages) {
            const Run run = runToEnd({QStringLiteral("--home"), home(dir),
                                      QStringLiteral("--message"), QString::fromLatin1(m.text)});
            QCOMPARE(run.exitCode, 0);
            const QString expected = QStringLiteral("message \"%1\": %2")
                                         .arg(QLatin1String(m.text), QLatin1String(m.handled));
            // Each expected line differs from the others, so the stderr collected across
            // iterations cannot match a line from an earlier message.
            QVERIFY2(first.waitFor(expected, 10000), qPrintable(first.errors()));
        }

        // Another program folder is another instance.
        TempDir other;
        const Run elsewhere =
            runToEnd({QStringLiteral("--home"), home(other), QStringLiteral("--message"),
                      QStringLiteral("HistoryShow")});
        // Exit code 1 for an empty folder shows that the first instance only takes messages for
        // its own program folder.
        QCOMPARE(elsewhere.exitCode, 1);
    }

    void secondStartWithAParameterStartsInFull() {
        TempDir dir;
        FirstInstance first(dir);
        QVERIFY2(first.ready(), qPrintable(first.errors()));
        QProcess second;
        second.setProcessEnvironment(offscreen());
        second.start(QStringLiteral(HALVANE_GUI),
                     {QStringLiteral("--home"), home(dir), QStringLiteral("--no-splash"),
                      QStringLiteral("HistoryShow")});
        // It starts its own windows and, 4.5 s later, asks for its history window.
        QElapsedTimer timer;
        timer.start();
        QString errors;
        // The second process's stderr is polled every 200 ms for up to 30 s. The process only asks
        // for its history window after it has started in full.
        while (!errors.contains(QStringLiteral("message \"HistoryShow\"")) &&
               timer.elapsed() < 30000) {
            second.waitForReadyRead(200);
            errors += QString::fromUtf8(second.readAllStandardError());
        }
        QVERIFY2(errors.contains(QStringLiteral("message \"HistoryShow\": history window")),
                 qPrintable(errors));
        // The second process must still be running, which shows it became an instance of its own
        // rather than handing over and ending.
        QVERIFY(second.state() == QProcess::Running);
        second.terminate();
        second.waitForFinished(5000);
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
