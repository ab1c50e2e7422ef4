#pragma once

#include "recording/series.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A moment on the wall clock as a file keeps it: milliseconds since the epoch and the
// offset from UTC that was in force, so that it reads back as the local time it was.
struct OscWallClock {
    std::int64_t epochMs = 0;
    std::int32_t utcOffsetSec = 0;

    static OscWallClock from(const QDateTime& t);
    QDateTime toDateTime() const;
    bool operator==(const OscWallClock&) const = default;
};

// Where a stream began on the recording's time line, and when on the wall clock: the
// wall-clock time of a point at X is wall + (X - x) within that stream.
struct OscStreamStart {
    std::int64_t x = 0;
    OscWallClock wall;
    bool operator==(const OscStreamStart&) const = default;
};

// The measurement or axis-click note a window holds, as plain data: what the window shows
// and what a file keeps of it.
struct OscNote {
    enum class Kind : std::uint8_t {
        AxisClick = 1,   // a note placed by clicking an axis
        Measurement = 2, // the note of a measurement, with its line
    };
    Kind kind = Kind::AxisClick;
    int left = 0; // the note's position in chart pixels
    int top = 0;
    QString text;
    // The measurement line's ends in time (ms) and left-scale values.
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    bool operator==(const OscNote&) const = default;
};

struct OscDocument;

// What one oscillogram window shows, apart from any widget: its series (created once,
// never destroyed by the recording), the end marks, and the ranges of the time axis and
// of the two value scales. The window mirrors it; the series rule and the stream feed it.
class OscRecording : public QObject {
    Q_OBJECT
public:
    // The time axis shows one minute at first and follows a stream in steps of one minute.
    static constexpr std::int64_t TimeStep = 60000;
    static constexpr int LeftMaxStart = 150;
    static constexpr int CustomMaxStart = 6;

    struct EndMark {
        std::int64_t x = 0;
        std::uint32_t rgb = 0;
        int width = 3;
        bool operator==(const EndMark&) const = default;
    };

    explicit OscRecording(QObject* parent = nullptr);
    ~OscRecording() override;

    // Replaces everything with what a file held: series, points, marks, ranges, stream
    // starts and note. Receivers drop what they made of the old series on aboutToReset.
    void assign(OscDocument&& document);

    OscSeries* addSeries(const QString& title, std::uint32_t rgb, OscAxis axis);
    const std::vector<std::unique_ptr<OscSeries>>& series() const { return m_series; }
    std::size_t pointCount() const;

    // Every series loses its points; titles, colours, axes and active states stay, and so
    // do the end marks.
    void clearPoints();

    // A vertical line across the chart at x; clearing the points keeps it.
    void addEndMark(std::uint32_t rgb, std::int64_t x);
    const std::vector<EndMark>& endMarks() const { return m_endMarks; }

    // A moment the user marked during a stream ("Mark", Ctrl+M): a numbered vertical line.
    struct EventMark {
        int number = 0;
        std::int64_t x = 0;
        bool operator==(const EventMark&) const = default;
    };
    // Adds the next mark (numbered from 1, one more than the highest so far) at x and
    // returns its number.
    int addEventMark(std::int64_t x);
    // Adds a mark as stored in a file, keeping its number.
    void addEventMark(const EventMark& mark);
    const std::vector<EventMark>& eventMarks() const { return m_eventMarks; }
    static constexpr std::uint32_t EventMarkRgb = 0xFF8000; // orange

    double timeMin() const { return m_timeMin; }
    double timeMax() const { return m_timeMax; }
    void setTimeRange(double min, double max);
    // Moves both ends of the time axis by exactly delta.
    void scrollTime(std::int64_t delta);

    int leftMax() const { return m_leftMax; }
    int customMax() const { return m_customMax; }
    void setLeftMax(int max);
    void setCustomMax(int max);

    // The starts of the streams recorded, in time-line order; a clear of the time line
    // forgets them.
    const std::vector<OscStreamStart>& streamStarts() const { return m_streams; }
    void addStreamStart(std::int64_t x, const QDateTime& wall);
    void clearStreamStarts() { m_streams.clear(); }

    // The window's note, kept here so that it is saved and loaded with the chart.
    const std::optional<OscNote>& note() const { return m_note; }
    void setNote(std::optional<OscNote> note);

signals:
    // assign() is about to destroy every series.
    void aboutToReset();
    // assign() has put the new contents in place (seriesAdded came for each series).
    void resetDone();
    void seriesAdded(OscSeries* series);
    // Active state, title or colour changed.
    void seriesChanged(OscSeries* series);
    void pointsCleared();
    void endMarkAdded(const OscRecording::EndMark& mark);
    void eventMarkAdded(const OscRecording::EventMark& mark);
    void timeRangeChanged(double min, double max);
    void scalesChanged();
    void noteChanged();

private:
    std::vector<std::unique_ptr<OscSeries>> m_series;
    std::vector<EndMark> m_endMarks;
    std::vector<EventMark> m_eventMarks;
    int m_lastMarkNumber = 0;
    double m_timeMin = 0.0;
    double m_timeMax = static_cast<double>(TimeStep);
    int m_leftMax = LeftMaxStart;
    int m_customMax = CustomMaxStart;
    std::vector<OscStreamStart> m_streams;
    std::optional<OscNote> m_note;
};
