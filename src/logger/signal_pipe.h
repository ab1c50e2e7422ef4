#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGUSR1 into Qt signals on the thread that made it (the
// handler only writes a byte into a pipe). A second SIGINT or SIGTERM ends the process at
// once, for a logger that does not stop. One per process.
class SignalPipe : public QObject {
    Q_OBJECT
public:
    explicit SignalPipe(QObject* parent = nullptr);
    ~SignalPipe() override;
    bool ok() const { return m_notifier != nullptr; }

signals:
    void stopRequested(int signal); // SIGINT or SIGTERM
    void markRequested();           // SIGUSR1

private:
    void drain();
    QSocketNotifier* m_notifier = nullptr;
};
