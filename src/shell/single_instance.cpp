/*
 * Lets a second start hand file paths to a running copy over a local socket. forward() is the
 * client: it connects, sends absolute paths as UTF-8 lines ended by an empty line and waits for
 * "ok\n". listen() probes an existing socket file first, refusing when someone answers and
 * removing the file when nobody does. takeConnection() then buffers each client's bytes until the
 * request ends, replies, disconnects and emits filesReceived().
 */
#include "shell/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace {

// A request is the files' absolute paths, one per line in UTF-8, ended by an empty line;
// the answer is "ok\n". Nothing else is read, and a request is bounded.
constexpr qint64 MaxRequest = 1 << 20;

} // namespace

QString SingleInstance::defaultPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder the socket goes in the temp folder.
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/zedovudera.socket");
}

SingleInstance::SingleInstance(QString path, QObject* parent)
    : QObject(parent), m_path(std::move(path)) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close(); // removes the socket file
}

bool SingleInstance::forward(const QStringList& files, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    for (const QString& f : files)
        request += QFileInfo(f).absoluteFilePath().toUtf8() + '\n';
    request += '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    // Reads until a newline arrives; more than 16 bytes without one is not this protocol's answer,
    // so it gives up.
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.readAll();
        if (answer.size() > 16)
            return false;
    }
    return answer.startsWith("ok\n");
}

bool SingleInstance::listen(QString* error) {
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
    }
    // Someone answering there is another copy of the program: not ours to take. A socket
    // file nobody answers on was left by a crash, and goes.
    if (QFileInfo::exists(m_path)) {
        QLocalSocket probe;
        probe.connectToServer(m_path);
        // Any connection within 500 ms counts as a live owner.
        if (probe.waitForConnected(500)) {
            if (error)
                *error = tr("Another copy of the program listens at \"%1\".").arg(m_path);
            return false;
        }
        QLocalServer::removeServer(m_path);
    }
    if (m_server->listen(m_path))
        return true;
    if (error)
        *error = tr("Cannot listen at \"%1\": %2").arg(m_path, m_server->errorString());
    return false;
}

void SingleInstance::takeConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // One buffer per connection, shared with its readyRead handler so it persists between
        // reads.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > MaxRequest) {
                socket->abort();
                return;
            }
            // The request ends with an empty line; a lone "\n" is a request with no files. E.g.
            // "/a\n/b\n\n" splits into "/a", "/b" and empty pieces, which are dropped.
            if (!buffer->endsWith("\n\n") && *buffer != "\n")
                return;
            QStringList files;
            for (const QByteArray& line : buffer->split('\n'))
                if (!line.isEmpty())
                    files << QString::fromUtf8(line);
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            // An empty request is still answered "ok" but emits nothing.
            if (!files.isEmpty())
                emit filesReceived(files);
        });
    }
}
