#pragma once

#include "serial/thread_mailbox.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

// The main menu's state that the engine, the values and the oscillogram read and
// write: check marks and enabled states, and what "&Start" does. The main window binds
// its actions to it in both directions; tests read it directly.
//
// Threads: the UI thread (the user's clicks) and the link thread (the engine) both read
// and write it; every mark is an atomic, so a look never waits. The signals always come on
// the thread the menu state lives on (the UI thread): a change made on another thread is
// told there through the mailbox, in the order the changes were made.
class MenuState : public QObject {
    Q_OBJECT
public:
    enum Item {
        Collect_oscillo,  // "&Collect data into oscillogram", checked at start
        Show_i,           // "&Indicate data on gauge", checked at start
        Show_oscillogram, // "&Display oscillogram"
        Packed_record,    // "&Packed Oscillogram record"
        Collect_overmax,  // "&Collect over-max packets"
        Collect_debug,    // "Collect debug info"
        Osc_saveandclear, // "&Oscillogram autosave and clear"
        Show_debug,       // "Show debug info"
        ECU1,             // "&1   ECU" check
        AT1,              // "&2   AT" check
        StartEnabled,     // "&Start" enabled
        ActiveTestsEnabled,
        CommandsEnabled,
        ViewEnabled,
        Record_link_quality, // "Record &link quality": the link's figures as series
        Auto_reconnect,      // "Reconnect &automatically" after a pulled cable, checked at start
        Scanning,            // a register scan runs: the entries that talk to the unit are disabled
        ItemCount
    };
    Q_ENUM(Item)

    // What the "&Start" entry does when chosen; its caption says it.
    enum class StartEntry : std::uint8_t {
        Start, // "&Start": a stream begins
        Stop,  // "&Stop": the running stream ends
    };

    explicit MenuState(QObject* parent = nullptr);

    bool isOn(Item item) const { return m_on[item].load(std::memory_order_acquire); }
    void set(Item item, bool on);

    StartEntry startEntry() const { return m_start.load(std::memory_order_acquire); }
    void setStartEntry(StartEntry entry);
    QString startCaption() const; // "&Start" / "&Stop"
    // "&Mode AT" while the transmission unit is current ("&2   AT" checked), else "&Mode ECU".
    QString modeCaption() const;

signals:
    void changed(MenuState::Item item, bool on);
    void startCaptionChanged(const QString& caption);
    void modeCaptionChanged(const QString& caption);

private:
    // Runs fn on this object's thread: at once when already there.
    void tell(std::function<void()> fn);

    std::atomic<bool> m_on[ItemCount] = {};
    std::atomic<StartEntry> m_start{StartEntry::Start};
    ThreadMailbox m_mailbox{this};
};
