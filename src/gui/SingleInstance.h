#pragma once
// One running instance per user and program folder, through a local socket whose name is made
// from the program's GUID. A second start hands its request to the first one: "raise" brings
// the main window to the front, a message text is handled as the window messages of the
// program are ("ProgramShow", "CurrenShow n", "HistoryShow").

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <filesystem>

namespace halvane::gui {

inline constexpr const char* kInstanceGuid = "{ABCF49888-AF80-4FDE-8757-51D5AEB9889F}";

// The socket name for a program folder: the GUID, then a short digest of the user and the
// folder (local socket names are short and shared by every user of the machine).
QString instanceName(const std::filesystem::path& programFolder);

class SingleInstance final : public QObject {
    Q_OBJECT

  public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // Takes the instance slot: true when this is the first instance. A slot left behind by a
    // program that ended abnormally (nobody answers on it) is taken over.
    bool claim();
    bool isFirst() const { return server_.isListening(); }

    // From a second start: hands one request to the first instance. False when none answers.
    static bool deliverRaise(const QString& name, int timeoutMs = 3000);
    static bool deliverMessage(const QString& name, const QString& text, int timeoutMs = 3000);

  signals:
    void raiseRequested();
    void messageReceived(const QString& text);

  private:
    static bool deliver(const QString& name, const QByteArray& request, int timeoutMs);
    void accept();

    QString name_;
    QLocalServer server_;
};

} // namespace halvane::gui
