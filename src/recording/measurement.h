#pragma once

#include "recording/chart_frame.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

// A measurement's line: its two ends in time (ms) and left-scale values, so that it
// follows the data through zooms and pans.
struct MeasureLine {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    bool operator==(const MeasureLine&) const = default;
};

// The text note of a measurement or of an axis click, at a pixel position of the chart
// (its top left corner). Its lines are separated by '\n'.
struct ChartNote {
    int left = 0;
    int top = 0;
    QString text;
    bool operator==(const ChartNote&) const = default;
};

// What a window's measurement tools hold: no measurement (nothing), a measurement (line
// and note; the three bands follow from the line), or only an axis-click note. A file
// keeps this as it is; setting it back restores the same picture.
struct MeasurementState {
    std::optional<MeasureLine> line;
    std::optional<ChartNote> note;
    bool operator==(const MeasurementState&) const = default;
};

// The three translucent bands of a measurement: the time it spans and the two value
// differences over the same pixel rows, each on its own scale.
struct MeasureBands {
    double timeFrom = 0.0, timeTo = 0.0;
    double leftFrom = 0.0, leftTo = 0.0;
    double customFrom = 0.0, customTo = 0.0;
    double seconds() const;  // dt
    double leftDiff() const; // dg
    double customDiff() const;
};

// The measurement and note rules of the chart, apart from the widgets that draw them:
// a double click toggles a measurement, dragging the line recomputes it, an axis click
// places a note showing the click's pixel position.
class Measurement {
public:
    // Offsets of a new measurement's line end and of its note from the pointer, pixels.
    static constexpr int LineReach = 50;
    static constexpr int NoteOffset = 10;
    // Near the right edge the note goes this far left of the pointer; near the bottom
    // edge this far above it.
    static constexpr int NoteBack = 100;
    static constexpr int NoteUp = 50;
    static constexpr int BottomMargin = 10;

    const MeasurementState& state() const { return m_state; }
    void setState(const MeasurementState& state) { m_state = state; }
    bool hasLine() const { return m_state.line.has_value(); }
    bool hasNote() const { return m_state.note.has_value(); }

    // A double click: with a note present everything goes (a measurement, or only an
    // axis-click note); otherwise a measurement starts at the pointer `mouse`.
    void doubleClick(const QPointF& mouse, const ChartFrame& frame);
    // Recomputes the note from the line, placing it by the pointer (after a drag of the
    // line, after a zoom, and at creation). Without a line nothing happens.
    void update(const QPointF& mouse, const ChartFrame& frame);
    // The scales or the view changed: the note's figures are computed again from the
    // line's ends, the note staying where it is. Without a line nothing happens.
    void refresh(const ChartFrame& frame);
    // The line's ends moved to the pixels `start` and `end`, each kept inside the plot.
    void dragTo(const QPointF& start, const QPointF& end, const QPointF& mouse,
                const ChartFrame& frame);
    // A click on an axis at pixel (x, y): the note (made when there is none) moves there
    // and shows the position; a measurement keeps its line.
    void axisClick(int x, int y);

    std::optional<MeasureBands> bands(const ChartFrame& frame) const;

    // The rules, for the widgets and the tests.
    static MeasureBands bandsOf(const MeasureLine& line, const ChartFrame& frame);
    static QStringList noteLines(const MeasureBands& bands);
    static QPoint notePlace(const QPointF& mouse, double chartWidth, double chartHeight);
    static QString axisClickText(int x, int y);

private:
    MeasurementState m_state;
};
