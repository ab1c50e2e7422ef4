#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

// One program per user owns the serial port: a second start with recording files hands
// them to the first one, which opens them in windows of its own. The two meet at a local
// socket in the user's runtime folder; a socket a crashed program left behind is taken
// over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket's path: "zedovudera.socket" in the runtime folder ($XDG_RUNTIME_DIR).
    static QString defaultPath();

    explicit SingleInstance(QString path = defaultPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands the files (made absolute) to a program that already listens; true when it
    // took them. False when nobody listens (or it did not answer in time).
    bool forward(const QStringList& files, int timeoutMs = 3000) const;
    // Listens for later starts; a stale socket is removed first. False (with the reason)
    // when the socket cannot be made.
    bool listen(QString* error = nullptr);

signals:
    void filesReceived(const QStringList& files);

private:
    void takeConnection();

    QString m_path;
    QLocalServer* m_server = nullptr;
};
