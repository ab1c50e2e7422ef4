#include "session/link_thread.h"

#include "serial/thread_mailbox.h"

#include <exception>
#include <future>

LinkThread::LinkThread(Mode mode) : m_mode(mode) {
    if (m_mode == Mode::Inline)
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("link"));
    m_mailbox = new ThreadMailbox;
    m_mailbox->moveToThread(m_thread.get());
    m_thread->start();
}

LinkThread::~LinkThread() {
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        // Deleted here, after the join, by the thread that posted to it last: nothing of
        // it is touched on the link thread any more.
        delete m_mailbox;
        m_mailbox = nullptr;
    }
}

bool LinkThread::onLinkThread() const {
    return !m_thread || QThread::currentThread() == m_thread.get();
}

void LinkThread::post(std::function<void()> fn) {
    if (!m_thread) {
        fn();
        return;
    }
    m_mailbox->post(std::move(fn));
}

void LinkThread::runAndWait(const std::function<void()>& fn) {
    if (onLinkThread()) {
        fn();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    m_mailbox->post([&fn, &done] {
        try {
            fn();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    finished.get(); // what fn threw comes back here
}
