#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;

// What the link is doing, as the status line names it.
enum class LinkActivity : std::uint8_t {
    NotConnected, // the port is closed (never opened, or it could not be)
    Idle,
    Detecting,   // start-up finds the units and their registers
    Busy,        // fault codes are read or cleared
    Streaming,   // a stream runs (also an active test's)
    Scanning,    // the register scan runs
    Lost,        // the device went away; nobody is watching for it
    Reconnecting // the device went away and is watched for
};

QString ActivityText(LinkActivity activity);

// Everything one look at the status line shows.
struct LinkStatusView {
    int com = 0;
    QString device; // the node behind the port number
    QString note;   // how the port came back: "the same adapter, now ttyUSB1"
    QString unit;   // "ECU", "AT", or empty when no unit answered
    LinkActivity activity = LinkActivity::NotConnected;
    // The link's figures: of the running stream, or of the last one (then not live).
    bool hasFigures = false;
    bool live = false;
    double framesPerSecond = 0;
    double bytesPerSecond = 0;
    std::uint64_t rejected = 0;
    std::int64_t sinceLastFrameMs = -1;

    bool operator==(const LinkStatusView&) const = default;
};

// The figures as the status line writes them: "18.0 fr/s  54/960 B/s  0 rej  0.1 s".
QString FiguresText(const LinkStatusView& view);

// The main window's status line, one line below the indicator panel: where the link
// goes (port and device), which unit is current, what the link does, and while a unit
// streams how healthy the link is. Figures of an ended stream stay, in grey.
class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    void setStatus(const LinkStatusView& view);
    const LinkStatusView& shown() const { return m_view; }
    QString whereText() const;
    QString figuresText() const;
    bool figuresGrey() const { return m_grey; }

private:
    LinkStatusView m_view;
    QLabel* m_where;
    QLabel* m_figures;
    bool m_grey = false;
    bool m_first = true;
};
