#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Work handed to the thread a mailbox lives on: any thread posts a closure, the owner's
// event loop runs the closures in the order they came, also from inside a nested loop (a
// wait of the link engine, a modal dialog). What a closure carries crosses under the
// mailbox's own lock, which is what makes it visible to the other thread — not Qt's event
// queue, whose locking the thread sanitizer cannot see in a Qt that was not built for it.
//
// Threads: post() from any thread; drain() runs on the owner's.
class ThreadMailbox : public QObject {
    Q_OBJECT
public:
    explicit ThreadMailbox(QObject* parent = nullptr);
    // Whoever deletes a mailbox whose thread has ended takes what is left under the lock:
    // so the closures' memory passes from the owner's thread to the deleting one visibly.
    ~ThreadMailbox() override;

    // Queues fn for the owner's thread.
    void post(std::function<void()> fn);

    // Runs the oldest closure waiting (one wake a closure).
    Q_INVOKABLE void drain();

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_queue; // guarded by m_lock
};
