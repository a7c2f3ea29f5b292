#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One program at a time for one settings folder: the first program listens on a local socket
// in the user's runtime folder ($XDG_RUNTIME_DIR); a program started after it hands over the
// files it was given (image paths) and ends, and the first one opens them and comes forward.
// Programs with different settings folders (a build folder and the installed program) share no
// files and run side by side.
//
// Only the user's own programs can hand files over: the socket lies in the user's private
// runtime folder, and a connection from another user is closed unread.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,      // no other program: this one listens for the ones started after it
        HandedOver, // a running program has taken the files: this one ends now
        Alone,      // the running program did not answer, or the socket could not be made
    };

    // How long a second program waits for the first one to take its files.
    static constexpr int AnswerTimeoutMs = 5000;

    // settingsFolder: the folder whose files one program at a time may write.
    SingleInstance(const QString& runtimeFolder, const QString& settingsFolder,
                   QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands the files to a running program, or else becomes the program that others hand
    // theirs to. problem() says why the result is Alone.
    Start start(const QStringList& files);
    const QString& problem() const { return m_problem; }

    // The socket's path: the runtime folder, "kestova-" and a digest of the settings folder.
    const QString& serverName() const { return m_name; }
    static QString ServerName(const QString& runtimeFolder, const QString& settingsFolder);

    // What travels over the socket: a header, the file list. Decode returns false for
    // anything else, or for a message that is not complete yet.
    static QByteArray EncodeFiles(const QStringList& files);
    static bool DecodeFiles(const QByteArray& message, QStringList* files);

    // The largest message taken: far more paths than a command line holds.
    static constexpr qint64 MaxMessageBytes = 4 * 1024 * 1024;

signals:
    // A later program handed these files over (perhaps none: it was only started again).
    void filesReceived(const QStringList& files);

private:
    // Sends the files over a connection to the running program; true once it has taken them.
    bool handOver(QLocalSocket& socket, const QStringList& files);
    void accept();

    QString m_runtimeFolder;
    QString m_name;
    QString m_problem;
    QLocalServer* m_server = nullptr;
};
