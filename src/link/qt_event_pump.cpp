/*
 * Implements the engine's waiting and clock on the Qt event loop. pause runs a nested loop that a
 * precise single-shot timer or wake ends. A wake that comes while no loop is running is
 * remembered, so the next pause returns at once.
 */
#include "link/qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "serial/monotonic_clock.h"

std::int64_t QtEventPump::steadyMs() {
    return ZvMonotonicMs();
}

void QtEventPump::processPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::pause(int ms) {
    if (m_wakePending) {
        // Bytes arrived since the last pause (delivered while events were handled
        // outside one): do not sleep on them.
        m_wakePending = false;
        return;
    }
    if (ms <= 0) {
        processPending();
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    // m_loops is a stack because an event handled inside one pause may start another; wake quits
    // only the innermost loop.
    m_loops.push_back(&loop);
    loop.exec();
    m_loops.pop_back();
}

void QtEventPump::wake() {
    if (m_loops.empty())
        m_wakePending = true;
    else
        m_loops.back()->quit();
}

std::int64_t QtEventPump::nowMs() {
    return steadyMs();
}

QDateTime QtEventPump::wallClock() {
    return QDateTime::currentDateTime();
}
