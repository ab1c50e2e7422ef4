#pragma once

#include "recording/point_store.h"
#include "recording/recording.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A recording read one moment at a time, for replaying it onto the gauges: the reading of
// each series in force at a time, the recorded times to step to, the marks passed between
// two times and the wall-clock time of a moment. Every look-up is a binary search through
// the series' runs (and a sorted copy of the end marks), so a step costs the same in an
// hour's recording as in a minute's. It reads the recording as of its last refresh().
//
// Threads: the user interface's; the recording may grow meanwhile on the link thread (its
// readers take no lock), and refresh() takes it as it is then.
class OscReplay {
public:
    explicit OscReplay(std::shared_ptr<const OscRecording> recording);

    const OscRecording& recording() const { return *m_recording; }
    std::shared_ptr<const OscRecording> recordingPtr() const { return m_recording; }
    // Reads the recording as it is now (a stream may have added to it).
    void refresh();
    const OscSnapshot& snapshot() const { return m_snap; }
    std::size_t seriesCount() const { return m_snap.seriesCount(); }

    // The reading of series i in force at x: its last point at or before x within the same
    // stretch of recording. None before its first point, in a gap (a break of its line or a
    // stream's start lies between the point and x), and after the stream ended (an end mark
    // lies at or after the point and before x).
    std::optional<PointStore::Point> valueAt(std::size_t series, std::int64_t x) const;

    // The next and the previous time, after or before x, at which any series has a point:
    // one frame on or back. None past the last or before the first.
    std::optional<std::int64_t> nextTime(std::int64_t x) const;
    std::optional<std::int64_t> previousTime(std::int64_t x) const;
    // The recording's first point, and its end: its last point or end mark, whichever is
    // later. None while it holds no point.
    std::optional<std::int64_t> startTime() const;
    std::optional<std::int64_t> endTime() const;

    // A mark the cursor went past.
    struct Mark {
        enum class Kind : std::uint8_t { End, Event };
        Kind kind = Kind::Event;
        int number = 0; // an event mark's number
        std::int64_t x = 0;
        bool operator==(const Mark&) const = default;
    };
    // The marks with from < x <= to, in time order (end marks before event marks at one time).
    std::vector<Mark> marksPassed(std::int64_t from, std::int64_t to) const;

    // The wall-clock moment of x, from the last stream that began at or before it; invalid
    // where no stream start tells it.
    QDateTime wallClockAt(std::int64_t x) const;
    // How the replay names a moment: the time of day with milliseconds where the wall clock
    // is known, otherwise the time line's milliseconds.
    QString timeText(std::int64_t x) const;

    // ---- what a series stands for on the panel

    // The module whose registers the series' titles name most often (2 engine, 3
    // transmission); 0 when none.
    static int moduleOf(const OscRecording::SeriesView& series);
    // The gauge or lamp row of `module` named `title`; 0 when none.
    static int registerRow(const QString& title, int module);
    // A lamp row's reading as its lamp shows it: its upper level is on.
    static bool lampOn(const OscSeriesMeta& meta, float y) { return y >= meta.baseLevel + 0.5; }

private:
    std::shared_ptr<const OscRecording> m_recording;
    OscSnapshot m_snap;
    std::vector<std::int64_t> m_endXs; // the end marks' times, sorted
    std::size_t m_endMarksTaken = 0;
};
