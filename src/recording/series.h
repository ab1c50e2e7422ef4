#pragma once

#include "protocol/controls.h"
#include "recording/point_store.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class OscRecording;

// Which of the two stacked value scales a series is drawn against.
enum class OscAxis : std::uint8_t {
    Left,   // upper half, 0..150 at first
    Custom, // lower half, 0..6 at first
};

// What a series' values mean beyond their numbers, from the register catalogue: whether
// it is a lamp or bit row (two levels, drawn at baseLevel and baseLevel + 1 on the chart)
// and the unit of its values ("C", "V", "%"; empty when the catalogue gives none).
struct OscSeriesMeta {
    bool twoLevel = false;
    double baseLevel = 0.0;
    QString unit;
    bool operator==(const OscSeriesMeta&) const = default;
};

// Everything that defines a series apart from its points.
struct OscSeriesDef {
    QString title;
    std::uint32_t rgb = 0;
    OscAxis axis = OscAxis::Left;
    bool active = true;
    int lineWidth = 1;
    OscSeriesMeta meta;
    bool operator==(const OscSeriesDef&) const = default;
};

// One register's line in an oscillogram: its points and how it is drawn. Owned by its
// recording, which never removes it; the register table points at it through
// SeriesControl.
//
// Threads: points are appended by the recording's writer (the link thread) and read by
// anyone through points() (see PointStore). Title, colour, active state and line width
// may be changed by the user interface or the writer and read from any thread at any
// time: the numbers are atomics, the title sits behind a small lock and is handed out as
// a copy that shares nothing with it. Axis and meta never change.
class OscSeries : public SeriesControl {
public:
    OscSeries(OscRecording& owner, const OscSeriesDef& def);

    // Writer: appends (x ms, y); never sorts, never repaints. X is a whole millisecond
    // count; a point that is no number is refused and counted. Readers see it once the
    // recording publishes the frame.
    void addPoint(double x, double y) override;
    void setActive(bool active) override;
    bool isActive() const override { return m_active.load(std::memory_order_relaxed); }

    QString title() const;
    void setTitle(const QString& title);
    std::uint32_t colour() const { return m_rgb.load(std::memory_order_relaxed); }
    void setColour(std::uint32_t rgb);
    OscAxis axis() const { return m_axis; }
    // The line's width in pixels, 1 (the fast drawing) to MaxLineWidth.
    static constexpr int MaxLineWidth = 5;
    int lineWidth() const { return m_width.load(std::memory_order_relaxed); }
    void setLineWidth(int width);
    const OscSeriesMeta& meta() const { return m_meta; }
    // Title, colour, axis, active state, line width and meta as they are now.
    OscSeriesDef definition() const;

    const PointStore& points() const { return m_points; }
    // The writer's side of the points (append, addBreak; the recording publishes).
    PointStore& writablePoints() { return m_points; }
    // One thread only, nobody reading: drops the points.
    void clearPoints() { m_points.clear(); }
    // One thread only, nobody reading: takes the points of a loaded file in place of its
    // own.
    void takePoints(PointStore&& points) { m_points = std::move(points); }
    std::size_t refusedPoints() const { return m_refused.load(std::memory_order_relaxed); }

private:
    OscRecording& m_owner;
    mutable std::mutex m_titleLock;
    QString m_title; // guarded by m_titleLock; shares its text with no other QString
    std::atomic<std::uint32_t> m_rgb;
    const OscAxis m_axis;
    std::atomic<bool> m_active;
    std::atomic<int> m_width;
    const OscSeriesMeta m_meta;
    PointStore m_points;
    std::atomic<std::size_t> m_refused{0};
};
