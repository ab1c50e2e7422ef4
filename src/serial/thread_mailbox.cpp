#include "serial/thread_mailbox.h"

#include <QMetaObject>

ThreadMailbox::ThreadMailbox(QObject* parent) : QObject(parent) {}

ThreadMailbox::~ThreadMailbox() {
    std::deque<std::function<void()>> left;
    const std::lock_guard lock(m_lock);
    left.swap(m_queue);
}

void ThreadMailbox::post(std::function<void()> fn) {
    {
        const std::lock_guard lock(m_lock);
        m_queue.push_back(std::move(fn));
    }
    // One wake per closure, by name, without a functor of ours in Qt's event: nothing the
    // two threads share but the queue above. A closure that runs an event loop of its own
    // (a wait of the link engine) lets the ones posted meanwhile run inside it.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void ThreadMailbox::drain() {
    std::function<void()> fn;
    {
        const std::lock_guard lock(m_lock);
        if (m_queue.empty())
            return;
        fn = std::move(m_queue.front());
        m_queue.pop_front();
    }
    fn();
}
