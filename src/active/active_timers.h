#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// The clock the active tests are driven by: the window's repeating tick (which ends
// a timed phase) and one-shot calls for a start that waits until the link is free.
// Both call back on the UI thread from the event handling, the way a timer does, so
// they run inside the waits of the link engine.
class ActiveTimers {
public:
    virtual ~ActiveTimers() = default;
    // Starts (or restarts) the tick every intervalMs.
    virtual void startTick(int intervalMs, std::function<void()> tick) = 0;
    virtual void stopTick() = 0;
    virtual bool tickActive() const = 0;
    // Calls fn once after ms.
    virtual void later(int ms, std::function<void()> fn) = 0;
};

// The Qt timers behind ActiveTimers.
class QtActiveTimers : public QObject, public ActiveTimers {
public:
    explicit QtActiveTimers(QObject* parent = nullptr);

    void startTick(int intervalMs, std::function<void()> tick) override;
    void stopTick() override;
    bool tickActive() const override { return m_timer.isActive(); }
    void later(int ms, std::function<void()> fn) override;

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};
