#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The main menu's state that the engine, the values and the oscillogram read and
// write: check marks, captions and enabled states. The main window binds its
// actions to it in both directions; tests read it directly.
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

    bool isOn(Item item) const { return m_on[item]; }
    void set(Item item, bool on);

    StartEntry startEntry() const { return m_start; }
    void setStartEntry(StartEntry entry);
    QString startCaption() const;                         // "&Start" / "&Stop"
    QString modeCaption() const { return m_modeCaption; } // "&Mode ECU" / "&Mode AT"
    void setModeCaption(const QString& caption);

signals:
    void changed(MenuState::Item item, bool on);
    void startCaptionChanged(const QString& caption);
    void modeCaptionChanged(const QString& caption);

private:
    bool m_on[ItemCount] = {};
    StartEntry m_start = StartEntry::Start;
    QString m_modeCaption = QStringLiteral("&Mode ECU");
};
