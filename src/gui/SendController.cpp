#include "gui/SendController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace halvane::gui {

namespace {
QString qs(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

SendController::SendController(std::filesystem::path programFolder, QObject *parent)
    : QObject(parent), programFolder_(std::move(programFolder)) {}

SendController::~SendController() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(2000))
            process_->kill();
    }
}

QString SendController::commandLineProgram() {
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

bool SendController::running() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

bool SendController::start(const SendOrder &order, QString *whyNot) {
    QStringList arguments{QStringLiteral("--home"), qs(programFolder_.string())};
    if (order.port)
        arguments << QStringLiteral("--port") << qs(*order.port);
    arguments << QStringLiteral("send");
    int perSign = 1; // the master assignment
    switch (order.kind) {
    case SendJobKind::Full:
        arguments << qs(order.project.string()) << QStringLiteral("--kind")
                  << QStringLiteral("full");
        perSign += 7 + order.rows;
        break;
    case SendJobKind::Clock:
        arguments << QStringLiteral("--kind") << QStringLiteral("clock");
        perSign += 2;
        break;
    case SendJobKind::Brightness:
        arguments << QStringLiteral("--kind") << QStringLiteral("brightness");
        perSign += 2;
        break;
    case SendJobKind::Schedule:
        arguments << QStringLiteral("--kind") << QStringLiteral("schedule");
        perSign += 3;
        break;
    }
    arguments << QStringLiteral("--program")
              << (order.program == 1 ? QStringLiteral("special") : QStringLiteral("normal"))
              << QStringLiteral("--random") << QStringLiteral("no");
    for (const std::string &sign : order.signs)
        arguments << QStringLiteral("--sign") << qs(sign);
    return launch(arguments,
                  perSign * static_cast<int>(std::max<std::size_t>(1, order.signs.size())), whyNot);
}

bool SendController::startDeleteAll(QString *whyNot) {
    const QStringList arguments{QStringLiteral("--home"), qs(programFolder_.string()),
                                QStringLiteral("delete-all")};
    return launch(arguments, 1, whyNot);
}

bool SendController::launch(const QStringList &arguments, int totalSteps, QString *whyNot) {
    if (running()) {
        if (whyNot)
            *whyNot = QStringLiteral("A send is already running; wait until it ends.");
        return false;
    }
    const QString program = commandLineProgram();
    if (program.isEmpty()) {
        if (whyNot)
            *whyNot = QStringLiteral("The sending program halvane-cli was not found beside "
                                     "halvane; reinstall Halvane.");
        return false;
    }
    delete process_;
    process_ = new QProcess(this);
    pending_.clear();
    lines_.clear();
    errors_.clear();
    done_ = 0;
    total_ = std::max(1, totalSteps);
    stopRequested_ = false;
    connect(process_, &QProcess::readyReadStandardOutput, this, &SendController::readLines);
    connect(process_, &QProcess::readyReadStandardError, this,
            [this] { errors_ += QString::fromUtf8(process_->readAllStandardError()); });
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        readLines();
        errors_ += QString::fromUtf8(process_->readAllStandardError());
        const bool success = status == QProcess::NormalExit && (exitCode == 0 || exitCode == 3);
        QString summary;
        if (stopRequested_)
            summary = QStringLiteral("Stopped.");
        else if (!success)
            summary =
                errors_.trimmed().isEmpty() ? lines_.join(QLatin1Char('\n')) : errors_.trimmed();
        emit progress(total_, total_, QString());
        emit finished(success && !stopRequested_, summary);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit finished(false, QStringLiteral("The sending program could not be started: ") +
                                     process_->errorString());
    });
    process_->start(program, arguments);
    emit started(arguments.join(QLatin1Char(' ')));
    return true;
}

void SendController::readLines() {
    pending_ += process_->readAllStandardOutput();
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        lines_ << line;
        done_ = std::min(total_ - 1, done_ + 1);
        emit progress(done_, total_, line);
    }
}

void SendController::stop() {
    if (!running())
        return;
    stopRequested_ = true;
    process_->terminate();
}

} // namespace halvane::gui
