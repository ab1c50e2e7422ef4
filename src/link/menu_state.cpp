/*
 * Keeps the menu's check marks and the "&Start" entry in atomics, and turns each real change into
 * signals on the object's own thread. set and setStartEntry swap in the new value and skip calls
 * that change nothing. They then hand the emit to tell, which runs it at once on the owning thread
 * or posts it through the mailbox from any other thread.
 */
#include "link/menu_state.h"

#include <QThread>

MenuState::MenuState(QObject* parent) : QObject(parent) {
    // The menu as the main window's form defines it: the two recording switches
    // checked, the entries that selection enables and disables enabled.
    m_on[Collect_oscillo] = true;
    m_on[Show_i] = true;
    m_on[StartEnabled] = true;
    m_on[ActiveTestsEnabled] = true;
    m_on[CommandsEnabled] = true;
    m_on[ViewEnabled] = true;
    m_on[Auto_reconnect] = true;
}

void MenuState::tell(std::function<void()> fn) {
    if (QThread::currentThread() == thread())
        fn();
    else
        m_mailbox.post(std::move(fn));
}

void MenuState::set(Item item, bool on) {
    if (item < 0 || item >= ItemCount)
        return;
    const QString modeBefore = modeCaption();
    // exchange returns the old value, so setting a mark to what it already holds emits nothing;
    // for example, set(Show_i, true) right after construction returns here.
    if (m_on[item].exchange(on, std::memory_order_acq_rel) == on)
        return;
    const QString modeAfter = modeCaption();
    // Both captions travel by value because a posted lambda may run after other threads have
    // changed the marks again; the mode signal fires only when the ECU1 or AT1 change really
    // flipped the caption.
    tell([this, item, on, modeBefore, modeAfter] {
        emit changed(item, on);
        if ((item == ECU1 || item == AT1) && modeAfter != modeBefore)
            emit modeCaptionChanged(modeAfter);
    });
}

void MenuState::setStartEntry(StartEntry entry) {
    if (m_start.exchange(entry, std::memory_order_acq_rel) == entry)
        return;
    const QString caption = entry == StartEntry::Stop ? tr("&Stop") : tr("&Start");
    tell([this, caption] { emit startCaptionChanged(caption); });
}

QString MenuState::startCaption() const {
    return startEntry() == StartEntry::Stop ? tr("&Stop") : tr("&Start");
}

QString MenuState::modeCaption() const {
    return isOn(AT1) && !isOn(ECU1) ? tr("&Mode AT") : tr("&Mode ECU");
}
