/*
 * Relays the engine's prompts from the link thread to the UI thread's Prompts, then waits for the
 * answer in a nested event loop on the link thread. Each ask makes a shared Pending and posts the
 * dialog to the UI mailbox. The UI closure posts the result back to the link thread, where
 * Pending::answer quits the loop. cancelAll answers every waiting Pending with false and marks the
 * relay, so later asks return false at once.
 */
#include "session/prompt_relay.h"

#include "serial/thread_mailbox.h"
#include "session/link_thread.h"

#include <QEventLoop>

#include <algorithm>

struct PromptRelay::Pending {
    bool answered = false;
    bool result = false;
    QEventLoop* loop = nullptr; // the link thread's wait, while it runs

    // Only the first answer counts: whichever of the UI's reply and a cancel comes first wins, and
    // the later one is ignored.
    void answer(bool r) {
        if (answered)
            return;
        answered = true;
        result = r;
        if (loop)
            loop->quit();
    }
};

PromptRelay::PromptRelay(LinkThread& thread, ThreadMailbox* uiMailbox, Prompts& ui)
    : m_thread(thread), m_uiMailbox(uiMailbox), m_ui(ui) {}

PromptRelay::~PromptRelay() {
    cancelAll();
}

void PromptRelay::warning(const QString& text) {
    if (m_quiet) {
        notify(text);
        return;
    }
    ask(Kind::Warning, text);
}

bool PromptRelay::confirm(const QString& text) {
    return ask(Kind::Question, text);
}

bool PromptRelay::confirmSafe(const QString& text) {
    return ask(Kind::SafeQuestion, text);
}

bool PromptRelay::put(Prompts& ui, Kind kind, const QString& text) {
    switch (kind) {
    case Kind::Question:
        return ui.confirm(text);
    case Kind::SafeQuestion:
        return ui.confirmSafe(text);
    case Kind::Warning:
        break;
    }
    ui.warning(text);
    return true;
}

void PromptRelay::notify(const QString& text) {
    if (!m_thread.threaded()) {
        m_ui.notify(text);
        return;
    }
    if (m_cancelled)
        return;
    Prompts* ui = &m_ui;
    m_uiMailbox->post([ui, text] { ui->notify(text); });
}

bool PromptRelay::ask(Kind kind, const QString& text) {
    if (!m_thread.threaded())
        return put(m_ui, kind, text);
    if (m_cancelled)
        return false;
    // Shared, so the closures still queued on either thread keep it alive after ask has returned.
    auto pending = std::make_shared<Pending>();
    m_waiting.push_back(pending);
    Prompts* ui = &m_ui;
    LinkThread* link = &m_thread;
    m_uiMailbox->post([ui, link, pending, kind, text] {
        const bool result = put(*ui, kind, text);
        // The answer goes back to the link thread, which may have stopped waiting.
        link->post([pending, result] { pending->answer(result); });
    });
    // The loop runs only while no answer is in, and answer() quits it. Meanwhile other work posted
    // to the link thread keeps running inside it.
    if (!pending->answered) {
        QEventLoop loop;
        pending->loop = &loop;
        loop.exec();
        pending->loop = nullptr;
    }
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), pending), m_waiting.end());
    return pending->result;
}

void PromptRelay::cancelAll() {
    m_cancelled = true;
    // A copy: answering quits a wait, whose caller then takes itself off the list.
    const auto waiting = m_waiting;
    for (const auto& p : waiting)
        p->answer(false);
}
