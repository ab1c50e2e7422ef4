#pragma once

#include <QThread>

#include <functional>
#include <memory>

class ThreadMailbox;

// The thread the link engine runs on. Work posted to it runs in its event loop, also from
// inside the engine's waits (a pause is a nested event loop there), exactly as user commands
// used to run inside waits on the UI thread — which is why the engine defers commands while
// one runs. In Inline mode (tests on the virtual clock) there is no thread: posted work runs
// at once on the caller's thread.
//
// Owner: the session. post() may be called from any thread.
class LinkThread {
public:
    enum class Mode { Threaded, Inline };

    explicit LinkThread(Mode mode);
    // Quits the thread's loop and joins it; whatever was posted and not run is dropped.
    ~LinkThread();
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    Mode mode() const { return m_mode; }
    bool threaded() const { return m_mode == Mode::Threaded; }
    bool onLinkThread() const;

    // Runs fn on the link thread, after what was posted before. Inline: at once.
    void post(std::function<void()> fn);
    // Runs fn on the link thread and waits until it has returned (setting up and taking
    // down only: nothing the engine does may wait on the UI).
    void runAndWait(const std::function<void()>& fn);

private:
    Mode m_mode;
    std::unique_ptr<QThread> m_thread;
    ThreadMailbox* m_mailbox = nullptr; // lives on the link thread
};
