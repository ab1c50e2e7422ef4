#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class IndicatorPanel;
class OscReplay;
class QComboBox;
class QLabel;
class QToolButton;

// The replay panel: a window of its own showing a recording's values at the replay cursor
// on the same bar gauges and lamps as the main window's live panel, for the recording's
// module. Its caption (and its heading) says the recording's date and the time at the
// cursor; a line at the bottom names the last mark the cursor went past. It shows what
// was recorded, also where a live gauge would keep its reading, and shows that nothing
// was recorded in a gap. It only reads the recording: nothing goes to the unit.
class OscReplayPanel : public QWidget {
    Q_OBJECT
public:
    explicit OscReplayPanel(QWidget* parent = nullptr);
    ~OscReplayPanel() override;

    // Lays the panel out for the replay's recording: a gauge or lamp for each series that
    // names a register of its module (in register order).
    void bind(const OscReplay& replay);
    // Shows the readings in force at x, and the caption for x.
    void showAt(const OscReplay& replay, std::int64_t x);
    // The line naming the last mark passed (empty: none yet).
    void setMarkText(const QString& text);
    void setPlaying(bool playing);
    void setSpeed(int speed);

    // The module the panel shows (0: none of the recording's series names a register).
    int module() const { return m_module; }
    // The heading, which repeats the caption.
    QString heading() const;
    QString markText() const;
    // The controls of a register row (tests, pictures).
    const IndicatorPanel& indicators() const { return *m_indicators; }

    QToolButton* PlayButton;
    QToolButton* BackButton;
    QToolButton* ForwardButton;
    QComboBox* SpeedBox;

signals:
    void playClicked();
    void stepBackClicked();
    void stepForwardClicked();
    void speedChosen(int speed);
    // A key the panel does not use itself (Space, Alt+arrows go to the replay).
    void keyPressed(QKeyEvent* event);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_client;
    std::unique_ptr<IndicatorPanel> m_indicators;
    QLabel* m_heading;
    QLabel* m_marks;
    int m_module = 0;
    // Per series of the recording, in series order: its register row (0: none).
    std::vector<int> m_rows;
};
