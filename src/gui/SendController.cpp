// The send controller's runner without the link worker: each job runs in a child process, the
// command-line program halvane-cli (see SendController.h).
#ifndef HALVANE_LINK_WORKER

#include "gui/SendController.h"

#include "core/program/ProjectFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <thread>

namespace halvane::gui {

namespace {

QString qs(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The sending program: HALVANE_CLI_PROGRAM, else halvane-cli beside this program (installed
// layout) or in the build tree's cli folder.
QString commandLineProgram() {
    const QByteArray fromEnvironment = qgetenv("HALVANE_CLI_PROGRAM");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(QStringLiteral("halvane-cli")),
                                     here.filePath(QStringLiteral("../cli/halvane-cli")),
                                     here.filePath(QStringLiteral("../src/cli/halvane-cli"))}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return {};
}

const QString kAlreadyRunning = QStringLiteral("A send is already running; wait until it ends.");

} // namespace

class SendController::Runner {
  public:
    Runner(SendController &owner, AppContext &context) : owner_(owner), context_(context) {}

    ~Runner() {
        if (process_ && process_->state() != QProcess::NotRunning) {
            process_->terminate();
            if (!process_->waitForFinished(2000))
                process_->kill();
        }
    }

    bool running() const {
        return preparing_ || (process_ && process_->state() != QProcess::NotRunning);
    }

    bool start(const SendOrder &order, QString *whyNot) {
        if (running()) {
            if (whyNot)
                *whyNot = kAlreadyRunning;
            return false;
        }
        if (order.kind != SendJobKind::Full) {
            const int steps = order.kind == SendJobKind::Schedule ? 4 : 3;
            return launch(sendArguments(order, {}),
                          steps * static_cast<int>(std::max<std::size_t>(1, order.signs.size())),
                          whyNot);
        }
        // The job reads the program as a project table, written from a copy of the program on
        // a thread of its own: the window keeps repainting, and later edits do not reach it.
        static QTemporaryDir sendFolder;
        if (!sendFolder.isValid()) {
            if (whyNot)
                *whyNot = QStringLiteral("No temporary folder to prepare the send: check the free "
                                         "space of the temporary folder.");
            return false;
        }
        const std::filesystem::path project =
            std::filesystem::path(sendFolder.path().toStdString()) /
            (order.program == kSpecialProgram ? "PROGRAMME_GARDE.db" : "PROGRAMME.db");
        auto snapshot = std::make_shared<AppContext>(context_.programFolder, context_.clock);
        snapshot->ActiveProgram = order.program;
        snapshot->displayProgram(order.program) = context_.displayProgram(order.program);
        snapshot->theDateAndTime = context_.theDateAndTime;
        snapshot->TextBitmapCounter = context_.TextBitmapCounter;
        const int family = context_.deviceSelection.signTypeId;
        preparing_ = true;
        emit owner_.preparing(true);
        QPointer<SendController> owner(&owner_);
        std::thread([snapshot, project, family, order, owner] {
            std::optional<std::string> error;
            try {
                SaveNewDATA(*snapshot, project, family);
            } catch (const std::exception &e) {
                error = e.what();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [owner, order, project, error] {
                    if (owner)
                        owner->runner_->prepared(order, project, error);
                },
                Qt::QueuedConnection);
        }).detach();
        return true;
    }

    bool startDeleteAll(QString *whyNot) {
        if (running()) {
            if (whyNot)
                *whyNot = kAlreadyRunning;
            return false;
        }
        return launch({QStringLiteral("--home"), qs(context_.programFolder.string()),
                       QStringLiteral("delete-all")},
                      1, whyNot);
    }

    void stop() {
        if (!process_ || process_->state() == QProcess::NotRunning)
            return;
        stopRequested_ = true;
        process_->terminate();
    }

  private:
    void prepared(const SendOrder &order, const std::filesystem::path &project,
                  const std::optional<std::string> &error) {
        preparing_ = false;
        emit owner_.preparing(false);
        if (error) {
            emit owner_.finished(false, qs(*error));
            return;
        }
        const int rows = context_.displayProgram(order.program).committedCount();
        QString why;
        if (!launch(sendArguments(order, project),
                    (8 + rows) * static_cast<int>(std::max<std::size_t>(1, order.signs.size())),
                    &why))
            emit owner_.finished(false, why);
    }

    QStringList sendArguments(const SendOrder &order, const std::filesystem::path &project) const {
        QStringList arguments{QStringLiteral("--home"), qs(context_.programFolder.string()),
                              QStringLiteral("send")};
        if (order.kind == SendJobKind::Full)
            arguments << qs(project.string());
        const char *kinds[] = {"full", "clock", "brightness", "schedule"};
        arguments << QStringLiteral("--kind")
                  << QString::fromLatin1(kinds[static_cast<int>(order.kind)])
                  << QStringLiteral("--program")
                  << (order.program == kSpecialProgram ? QStringLiteral("special")
                                                       : QStringLiteral("normal"))
                  << QStringLiteral("--random") << QStringLiteral("no");
        for (const std::string &sign : order.signs)
            arguments << QStringLiteral("--sign") << qs(sign);
        return arguments;
    }

    bool launch(const QStringList &arguments, int totalSteps, QString *whyNot) {
        const QString program = commandLineProgram();
        if (program.isEmpty()) {
            if (whyNot)
                *whyNot = QStringLiteral("The sending program halvane-cli was not found beside "
                                         "halvane; reinstall Halvane.");
            return false;
        }
        delete process_;
        process_ = new QProcess(&owner_);
        pending_.clear();
        lines_.clear();
        errors_.clear();
        done_ = 0;
        total_ = std::max(1, totalSteps);
        stopRequested_ = false;
        QObject::connect(process_, &QProcess::readyReadStandardOutput, &owner_,
                         [this] { readLines(); });
        QObject::connect(process_, &QProcess::readyReadStandardError, &owner_, [this] {
            errors_ += QString::fromUtf8(process_->readAllStandardError());
        });
        QObject::connect(process_, &QProcess::finished, &owner_,
                         [this](int exitCode, QProcess::ExitStatus status) {
                             readLines();
                             errors_ += QString::fromUtf8(process_->readAllStandardError());
                             // 3: every step succeeded, only the history entry is missing.
                             const bool success =
                                 status == QProcess::NormalExit && (exitCode == 0 || exitCode == 3);
                             QString summary;
                             if (stopRequested_)
                                 summary = QStringLiteral("Stopped.");
                             else if (!success)
                                 summary = errors_.trimmed().isEmpty()
                                               ? lines_.join(QLatin1Char('\n'))
                                               : errors_.trimmed();
                             emit owner_.progress(total_, total_, QString());
                             emit owner_.finished(success && !stopRequested_, summary);
                         });
        QObject::connect(
            process_, &QProcess::errorOccurred, &owner_, [this](QProcess::ProcessError error) {
                if (error == QProcess::FailedToStart)
                    emit owner_.finished(false, QStringLiteral("The sending program could not be "
                                                               "started: ") +
                                                    process_->errorString());
            });
        process_->start(program, arguments);
        emit owner_.started(arguments.join(QLatin1Char(' ')));
        return true;
    }

    void readLines() {
        pending_ += process_->readAllStandardOutput();
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            lines_ << line;
            done_ = std::min(total_ - 1, done_ + 1);
            emit owner_.progress(done_, total_, line);
        }
    }

    SendController &owner_;
    AppContext &context_;
    QProcess *process_ = nullptr;
    bool preparing_ = false;
    QByteArray pending_;
    QStringList lines_;
    QString errors_;
    int done_ = 0;
    int total_ = 0;
    bool stopRequested_ = false;
};

SendController::SendController(AppContext &context, QObject *parent)
    : QObject(parent), context_(context), runner_(std::make_unique<Runner>(*this, context)) {}

SendController::~SendController() = default;

bool SendController::start(const SendOrder &order, QString *whyNot) {
    return runner_->start(order, whyNot);
}

bool SendController::startDeleteAll(QString *whyNot) {
    return runner_->startDeleteAll(whyNot);
}

void SendController::stop() {
    runner_->stop();
}

bool SendController::running() const {
    return runner_->running();
}

} // namespace halvane::gui

#endif // HALVANE_LINK_WORKER
