#include "link/menu_state.h"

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

void MenuState::set(Item item, bool on) {
    if (item < 0 || item >= ItemCount || m_on[item] == on)
        return;
    m_on[item] = on;
    emit changed(item, on);
}

void MenuState::setStartEntry(StartEntry entry) {
    if (m_start == entry)
        return;
    m_start = entry;
    emit startCaptionChanged(startCaption());
}

QString MenuState::startCaption() const {
    return m_start == StartEntry::Stop ? QStringLiteral("&Stop") : QStringLiteral("&Start");
}

void MenuState::setModeCaption(const QString& caption) {
    if (m_modeCaption == caption)
        return;
    m_modeCaption = caption;
    emit modeCaptionChanged(caption);
}
