#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class OscChartCursor;
class OscRecording;
class OscReplay;
class OscReplayPanel;
class QKeyEvent;
class QToolButton;
class QWidget;
class TFormOscillo;

// The replay of one oscillogram window: the cursor on its chart, which the user drags,
// steps frame by frame (Alt+Left, Alt+Right) or plays (Space) at 1x, 4x or 16x, and the
// replay panel that shows the recorded values at the cursor. Play runs on the user
// interface's timer: each pass moves the cursor by the time gone by since play began
// times the speed, and play stops by itself at the end of the recording. It only reads
// the window's recording; nothing goes to the session or the unit.
class OscReplayControl : public QObject {
    Q_OBJECT
public:
    static constexpr int Speeds[] = {1, 4, 16};
    static constexpr int TickMs = 40; // the play timer's interval

    explicit OscReplayControl(TFormOscillo& window);
    ~OscReplayControl() override;

    // The window's replay, made on first use.
    static OscReplayControl& of(TFormOscillo& window);
    // The tool strip's "Replay" button of `window`.
    static QToolButton* makeButton(TFormOscillo& window, QWidget* parent);

    // Shows the panel and the cursor (at the left of the view, within the recording).
    void open();
    // Hides both and stops playing.
    void close();
    bool isOpen() const { return m_open; }
    OscReplayPanel* panel() const { return m_panel; }
    OscChartCursor* chartCursor() const { return m_cursor; }

    std::optional<std::int64_t> cursor() const { return m_at; }
    // Puts the cursor at x (within the recording) and shows the values there; going
    // forward, the marks passed are named on the panel.
    void setCursor(std::int64_t x);
    // One frame on or back: the next or previous time any series has a point.
    bool stepForward();
    bool stepBack();

    void play();
    void pause();
    void togglePlay();
    bool playing() const { return m_playing; }
    void setSpeed(int speed);
    int speed() const { return m_speed; }

    // The clock play reads, in milliseconds (monotonic); tests give their own.
    void setClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }
    // One pass of the play timer.
    void tick();
    const QTimer& timer() const { return m_timer; }

    // Space, Alt+Left and Alt+Right while the replay is open; true when taken.
    bool handleKey(QKeyEvent* event);

private:
    void bindRecording();
    bool sameRecording() const;
    void followCursor();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TFormOscillo& m_window;
    std::unique_ptr<OscReplay> m_replay;
    OscReplayPanel* m_panel = nullptr; // a child of the window, as this is
    OscChartCursor* m_cursor = nullptr;
    bool m_open = false;
    std::optional<std::int64_t> m_at;
    bool m_dragging = false;

    bool m_playing = false;
    int m_speed = 1;
    std::int64_t m_playFrom = 0;  // the cursor when play (or the last speed change) began
    std::int64_t m_playStart = 0; // the clock then
    std::function<std::int64_t()> m_clock;
    QTimer m_timer;
};
