#pragma once

#include "recording/series.h"
#include "recording/stable_list.h"
#include "recording/time_list.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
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

// What a reader sees of a recording at one publishFrame(): how many series, how many
// points of each, and how many of each kind of mark. Every read path takes it, so a window
// draws every series and mark as of the same frame.
struct OscSnapshot {
    std::uint64_t frame = 0;         // publications before it: publishFrame() calls and new series
    std::vector<std::size_t> points; // per series, in series order: its point count
    std::size_t endMarks = 0;
    std::size_t eventMarks = 0;
    std::size_t streamStarts = 0;

    std::size_t seriesCount() const { return points.size(); }
};

// What one oscillogram window shows, apart from any widget: its series (created once,
// never removed), the end marks, event marks and stream starts, the breaks of its lines,
// and the ranges of the time axis and of the two value scales. The window mirrors it; the
// series rule and the stream feed it.
//
// Threads. One writer appends (the link thread; or whoever builds a recording nobody
// reads yet, such as a loader): series, points, marks, stream starts, breaks. Nothing it
// appends is visible until it calls publishFrame(), once after each frame and after any
// other batch of appends. Any thread reads without a lock: snapshot() gives a consistent
// set of counts as of the last publishFrame() (never half a frame), and the read paths
// (series(snap), endMarks(snap), ..., and PointStore's reads with asOf = snap.points[i])
// take it. The plain series(), endMarks() ... read the latest publication of each list.
// Series attributes are readable from any thread (see OscSeries). The view state (time
// axis range, scale maxima, note) is written by the user interface and by the writer
// (the stream's one-minute scroll steps) under a small lock.
//
// Clearing or loading never empties a recording a reader holds: successor() makes a new,
// empty one with the same series, and a loaded file makes a new one (fromDocument()).
// assign() and clearPoints() remain for a recording that only one thread touches.
//
// Signals may be emitted from the writer's thread: receivers living on another thread
// get them queued, and read what they need through snapshot() then (a series announced
// by seriesAdded is in every snapshot taken after the signal; a mark announced by
// endMarkAdded or eventMarkAdded is in the snapshots from the next publishFrame on).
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
    // A moment the user marked during a stream ("Mark", Ctrl+M): a numbered vertical line.
    struct EventMark {
        int number = 0;
        std::int64_t x = 0;
        bool operator==(const EventMark&) const = default;
    };
    static constexpr std::uint32_t EventMarkRgb = 0xFF8000; // orange

    // The series as a reader sees them: never moved, never removed.
    using SeriesView = PublishedList<std::unique_ptr<OscSeries>>::View;
    using EndMarks = OscTimeList<EndMark>::View;
    using EventMarks = OscTimeList<EventMark>::View;
    using StreamStarts = OscTimeList<OscStreamStart>::View;

    explicit OscRecording(QObject* parent = nullptr);
    ~OscRecording() override;

    // A new, empty recording that carries on from this one: the same series (title,
    // colour, axis, active state, line width, meta, in the same order, so series i there
    // stands for series i here), the same scale maxima; no points, marks, stream starts
    // or note; the time axis back at its first minute. Readers holding this recording keep
    // it as it is.
    std::shared_ptr<OscRecording> successor() const;
    // A new recording with what a file held, published.
    static std::shared_ptr<OscRecording> fromDocument(OscDocument&& document);

    // One thread only (no reader elsewhere): replaces everything with what a file held:
    // series, points, marks, ranges, stream starts and note. Receivers drop what they made
    // of the old series on aboutToReset.
    void assign(OscDocument&& document);

    // ---- the writer

    OscSeries* addSeries(const QString& title, std::uint32_t rgb, OscAxis axis);
    OscSeries* addSeries(const OscSeriesDef& def);
    // A vertical line across the chart at x.
    void addEndMark(std::uint32_t rgb, std::int64_t x);
    // Adds the next mark (numbered from 1, one more than the highest so far) at x and
    // returns its number.
    int addEventMark(std::int64_t x);
    // Adds a mark as stored in a file, keeping its number.
    void addEventMark(const EventMark& mark);
    // A stream began at x on the time line, at `wall` on the wall clock. A stream's start
    // is a gap: it breaks every line (addBreak(x)).
    void addStreamStart(std::int64_t x, const QDateTime& wall);
    void addStreamStart(const OscStreamStart& start);
    // The lines break here: no series joins its points before and after, and the values
    // recorded before hold until x at most. The writer calls it where a gap begins: at a
    // stream's start (addStreamStart does), at a reconnection, and where a frame comes more
    // than GapMs after the previous one (x: the previous frame's time; breakIfGap does it).
    void addBreak(std::int64_t x);
    // More than this between two frames of a stream is a gap.
    static constexpr std::int64_t GapMs = 1000;
    // Breaks the lines at previousFrameX when frameX comes more than GapMs after it; true
    // when it did. The writer calls it before it appends the frame at frameX. It is about
    // frames, not points: with packed recording a series may rightly go long without one.
    bool breakIfGap(std::int64_t previousFrameX, std::int64_t frameX);
    // Makes everything appended so far visible to readers at once: every series' points
    // and breaks, the marks and the stream starts.
    void publishFrame();

    // One thread only (no reader elsewhere): every series loses its points; titles,
    // colours, axes and active states stay, and so do the marks.
    void clearPoints();
    // One thread only: forgets the stream starts.
    void clearStreamStarts();

    // ---- readers, from any thread

    OscSnapshot snapshot() const;
    // The same into `snap`, reusing its memory.
    void snapshot(OscSnapshot& snap) const;

    SeriesView series() const { return m_series.view(); }
    SeriesView series(const OscSnapshot& snap) const { return m_series.view(snap.seriesCount()); }
    // Points published over all series (or as of a snapshot).
    std::size_t pointCount() const;
    std::size_t pointCount(const OscSnapshot& snap) const;

    EndMarks endMarks() const { return m_endMarks.view(); }
    EndMarks endMarks(const OscSnapshot& snap) const { return m_endMarks.view(snap.endMarks); }
    EventMarks eventMarks() const { return m_eventMarks.view(); }
    EventMarks eventMarks(const OscSnapshot& snap) const {
        return m_eventMarks.view(snap.eventMarks);
    }
    // The starts of the streams recorded, in the order they came.
    StreamStarts streamStarts() const { return m_streams.view(); }
    StreamStarts streamStarts(const OscSnapshot& snap) const {
        return m_streams.view(snap.streamStarts);
    }

    // ---- view state: the user interface and the writer write it, anyone reads it

    double timeMin() const;
    double timeMax() const;
    // Both ends at once.
    std::pair<double, double> timeRange() const;
    void setTimeRange(double min, double max);
    // Moves both ends of the time axis by exactly delta.
    void scrollTime(std::int64_t delta);

    int leftMax() const;
    int customMax() const;
    void setLeftMax(int max);
    void setCustomMax(int max);

    // The window's note, kept here so that it is saved and loaded with the chart.
    std::optional<OscNote> note() const;
    void setNote(const std::optional<OscNote>& note);

signals:
    // assign() is about to destroy every series.
    void aboutToReset();
    // assign() has put the new contents in place (seriesAdded came for each series).
    void resetDone();
    void seriesAdded(OscSeries* series);
    // Active state, title, colour or line width changed.
    void seriesChanged(OscSeries* series);
    void pointsCleared();
    void endMarkAdded(const OscRecording::EndMark& mark);
    void eventMarkAdded(const OscRecording::EventMark& mark);
    void timeRangeChanged(double min, double max);
    void scalesChanged();
    void noteChanged();

private:
    // Publishes the series list alone (a new series, no points yet).
    void publishSeries();

    PublishedList<std::unique_ptr<OscSeries>> m_series;
    OscTimeList<EndMark> m_endMarks;
    OscTimeList<EventMark> m_eventMarks;
    OscTimeList<OscStreamStart> m_streams;
    int m_lastMarkNumber = 0; // writer only
    // Even while nothing is being published, odd while publishFrame() runs: a snapshot
    // that saw the same even value before and after reading the counts is whole.
    std::atomic<std::uint64_t> m_publishing{0};

    mutable std::mutex m_viewLock; // guards the view state below
    double m_timeMin = 0.0;
    double m_timeMax = static_cast<double>(TimeStep);
    int m_leftMax = LeftMaxStart;
    int m_customMax = CustomMaxStart;
    std::optional<OscNote> m_note;
};
