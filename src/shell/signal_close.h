#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a request to close the program the
// normal way: the first one is handed to the UI thread (requested()), where the
// main window runs its closing steps; a second one ends the process at once.
class SignalClose : public QObject {
    Q_OBJECT
public:
    explicit SignalClose(QObject* parent = nullptr);
    ~SignalClose() override;

    // The signal number that arrived first, 0 before any.
    static int received();

signals:
    void requested(int signal);

private:
    QSocketNotifier* m_notifier = nullptr;
};
