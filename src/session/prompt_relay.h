#pragma once

#include "link/seams.h"

#include <memory>
#include <vector>

class LinkThread;
class ThreadMailbox;

// The engine's dialogs as the link thread sees them. A question or a warning is shown by
// the user interface's Prompts on the UI thread, and the link thread waits for the answer
// in an event loop of its own, so that bytes keep arriving, a stop asked for meanwhile is
// taken, and the windows stay live; the bytes on the wire and their timing do not change.
// In Inline mode the UI's prompts are asked directly.
//
// Threads: made and used on the link thread; `ui` is only ever called on the UI thread,
// through `uiMailbox` (which lives there).
class PromptRelay : public Prompts {
public:
    PromptRelay(LinkThread& thread, ThreadMailbox* uiMailbox, Prompts& ui);
    ~PromptRelay() override;

    void warning(const QString& text) override;
    bool confirm(const QString& text) override;
    bool confirmSafe(const QString& text) override;
    void notify(const QString& text) override;

    // While the program reconnects by itself nobody may be there to press OK: warnings
    // are then only shown, without waiting.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    bool quiet() const { return m_quiet; }

    // The program closes: every question still waiting is answered No (a warning, OK)
    // at once, and so is every later one.
    void cancelAll();

private:
    struct Pending;
    enum class Kind { Warning, Question, SafeQuestion };
    bool ask(Kind kind, const QString& text);
    static bool put(Prompts& ui, Kind kind, const QString& text);

    LinkThread& m_thread;
    ThreadMailbox* m_uiMailbox;
    Prompts& m_ui;
    bool m_quiet = false;
    bool m_cancelled = false;
    std::vector<std::shared_ptr<Pending>> m_waiting;
};
