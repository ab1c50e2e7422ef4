/*
 * Handles this thread's events until a condition holds or a deadline passes.
 */
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool waitUntil(const std::function<bool()>& cond, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    QTimer ticker;
    // The 2 ms ticker makes processEvents with WaitForMoreEvents return even when nothing else
    // arrives.
    ticker.start(2);
    while (!cond()) {
        // The condition is checked before the deadline, so one that already holds gives true even
        // with a timeout of 0.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
