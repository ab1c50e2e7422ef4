#include "session/link_thread.h"

#include <QMetaObject>

LinkThread::LinkThread(Mode mode) : m_mode(mode) {
    m_context = new QObject;
    if (m_mode == Mode::Inline)
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("link"));
    m_context->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_context, &QObject::deleteLater);
    m_thread->start();
}

LinkThread::~LinkThread() {
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        // deleteLater ran as the loop finished; the object is gone with its thread.
        m_context = nullptr;
    } else {
        delete m_context;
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
    QMetaObject::invokeMethod(m_context, std::move(fn), Qt::QueuedConnection);
}

void LinkThread::runAndWait(const std::function<void()>& fn) {
    if (onLinkThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(m_context, fn, Qt::BlockingQueuedConnection);
}
