/*
 * Lets a later start of the program find an earlier one through a named local socket and hand it
 * one line of text. instanceName derives the socket name from the user and the program folder.
 * claim first probes that name and listens only when nobody answers. deliver connects as a client,
 * writes one newline-ended request and waits for the fixed reply line. accept reads each complete
 * request line on the listening side, answers it, and turns it into a raiseRequested or
 * messageReceived signal.
 */
#include "gui/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace halvane::gui {

namespace {
// Upper bound for one request line: readLine takes no more than this per line, and a peer that has
// sent more than this without a newline is dropped.
constexpr int kMaxRequest = 64 * 1024;
const QByteArray kRaise = QByteArrayLiteral("RAISE");
const QByteArray kMessage = QByteArrayLiteral("MESSAGE ");
const QByteArray kReply = QByteArrayLiteral("OK\n");
} // namespace

// Hashing the user together with the folder gives each user and each folder its own name; two
// users starting from the same folder get different names. USER is tried first, then USERNAME. If
// the folder cannot be made canonical, the path as given is hashed instead. Only the first 16 hex
// characters of the SHA-256 digest are kept.
QString instanceName(const std::filesystem::path& programFolder) {
    QByteArray who = qgetenv("USER");
    if (who.isEmpty())
        who = qgetenv("USERNAME");
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(programFolder, error);
    const std::string folder = (error ? programFolder : canonical).string();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(who);
    digest.addData(QByteArray("\n"));
    digest.addData(QByteArray::fromStdString(folder));
    return QStringLiteral("halvane-%1-%2")
        .arg(QLatin1String(kInstanceGuid), QString::fromLatin1(digest.result().toHex().left(16)));
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

bool SingleInstance::claim() {
    // A live first instance answers on the name; a socket file left by a program that ended
    // abnormally does not, and is replaced. (Listening alone is not enough: with access
    // options the socket file of another instance is silently replaced.)
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(1000))
        return false;
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

bool SingleInstance::deliver(const QString& name, const QByteArray& request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The newline ends the request, because the receiving side acts only on complete lines.
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Loops until a whole reply line has arrived. Each wait gets the full timeout again, so a
    // reply that trickles in can take longer than timeoutMs in total.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    // The comparison includes the newline, so only the exact line "OK\n" counts as success.
    return socket.readLine() == kReply;
}

bool SingleInstance::deliverRaise(const QString& name, int timeoutMs) {
    return deliver(name, kRaise, timeoutMs);
}

bool SingleInstance::deliverMessage(const QString& name, const QString& text, int timeoutMs) {
    QString oneLine = text;
    // A newline would split the text into several requests on the receiving side, so each one
    // becomes a space.
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return deliver(name, kMessage + oneLine.toUtf8(), timeoutMs);
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A peer holding more than kMaxRequest unread bytes with no complete line is cut off
            // instead of being buffered further.
            if (socket->bytesAvailable() > kMaxRequest && !socket->canReadLine()) {
                socket->abort();
                return;
            }
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxRequest).trimmed();
                // Every complete line gets the reply, even one that matches neither request, so
                // deliver on the sending side returns true for it too.
                socket->write(kReply);
                socket->flush();
                if (line == kRaise)
                    emit raiseRequested();
                else if (line.startsWith(kMessage.trimmed()))
                    emit messageReceived(QString::fromUtf8(line.mid(kMessage.size())));
            }
        });
    }
}

} // namespace halvane::gui
