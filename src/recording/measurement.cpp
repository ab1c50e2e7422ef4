/*
 * Drives the chart's measurement tool: a line between two chart positions, held as time and
 * left-scale values, and a note with its time span and value differences. doubleClick() starts a
 * line or clears the current one. dragTo() reshapes the line, update() moves the note with the
 * pointer, refresh() only recomputes the text, and axisClick() puts up a pixel-position note
 * instead.
 */
#include "recording/measurement.h"

#include "protocol/screen_locale.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The note is shown on the chart: translated.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Measurement)
};

// Two decimals, as numbers read on screen.
QString twoDecimals(double v) {
    return ScreenLocale().toString(v, 'f', 2);
}

} // namespace

double MeasureBands::seconds() const {
    // Times are in milliseconds and the order of the ends does not matter: from 1500 to 250 gives
    // 1.25 seconds.
    return std::abs(timeTo - timeFrom) / 1000.0;
}
double MeasureBands::leftDiff() const {
    return std::abs(leftTo - leftFrom);
}
double MeasureBands::customDiff() const {
    return std::abs(customTo - customFrom);
}

MeasureBands Measurement::bandsOf(const MeasureLine& line, const ChartFrame& frame) {
    // Both value bands span the same two pixel rows, each read on its own scale.
    MeasureBands b;
    b.timeFrom = line.x1;
    b.timeTo = line.x2;
    b.leftFrom = line.y1;
    b.leftTo = line.y2;
    // Left value to pixel row to custom value; the line itself keeps no custom values.
    b.customFrom = frame.customAt(frame.pixelOfLeft(line.y1));
    b.customTo = frame.customAt(frame.pixelOfLeft(line.y2));
    return b;
}

QStringList Measurement::noteLines(const MeasureBands& bands) {
    return {Text::tr("Time:          %1 sec.").arg(twoDecimals(bands.seconds())),
            Text::tr("Diff (green): %1").arg(twoDecimals(bands.leftDiff())),
            Text::tr("Diff    (blue): %1").arg(twoDecimals(bands.customDiff()))};
}

QPoint Measurement::notePlace(const QPointF& mouse, double chartWidth, double chartHeight) {
    const int x = static_cast<int>(std::lround(mouse.x()));
    const int y = static_cast<int>(std::lround(mouse.y()));
    // Near the right edge the note moves back to the left of the pointer, near the bottom up above
    // it; elsewhere it sits NoteOffset down and to the right.
    return {x > chartWidth - NoteBack ? x - NoteBack : x + NoteOffset,
            y > chartHeight - BottomMargin ? y - NoteUp : y + NoteOffset};
}

QString Measurement::axisClickText(int x, int y) {
    // E.g. pixel 120, 45 gives "120--45".
    return QString::number(x) + QStringLiteral("--") + QString::number(y);
}

std::optional<MeasureBands> Measurement::bands(const ChartFrame& frame) const {
    if (!m_state.line)
        return std::nullopt;
    return bandsOf(*m_state.line, frame);
}

void Measurement::doubleClick(const QPointF& mouse, const ChartFrame& frame) {
    // A double click while any note is up clears the line and the note together.
    if (m_state.note) {
        m_state = {};
        return;
    }
    MeasureLine line;
    line.x1 = frame.timeAt(mouse.x());
    // A short line LineReach pixels right and down from the pointer, turned into time and
    // left-scale values, so the note has something to show until a drag.
    line.x2 = frame.timeAt(mouse.x() + LineReach);
    line.y1 = frame.leftAt(mouse.y());
    line.y2 = frame.leftAt(mouse.y() + LineReach);
    m_state.line = line;
    m_state.note = ChartNote{static_cast<int>(std::lround(mouse.x())) + NoteOffset,
                             static_cast<int>(std::lround(mouse.y())) + NoteOffset, QString()};
    update(mouse, frame);
}

void Measurement::update(const QPointF& mouse, const ChartFrame& frame) {
    if (!m_state.line)
        return;
    const QPoint at = notePlace(mouse, frame.chartWidth, frame.chartHeight);
    m_state.note = ChartNote{at.x(), at.y(), noteLines(bandsOf(*m_state.line, frame)).join('\n')};
}

void Measurement::refresh(const ChartFrame& frame) {
    if (!m_state.line || !m_state.note)
        return;
    // The note stays where it is; only the values are read again through the current frame.
    m_state.note->text = noteLines(bandsOf(*m_state.line, frame)).join('\n');
}

void Measurement::dragTo(const QPointF& start, const QPointF& end, const QPointF& mouse,
                         const ChartFrame& frame) {
    if (!m_state.line)
        return;
    auto inside = [&](const QPointF& p) {
        // A non-finite coordinate is taken as the plot's left or top edge, and both ends are then
        // clamped into the plot so that no end reads a value off the scales.
        const double x = std::isfinite(p.x()) ? p.x() : frame.left;
        const double y = std::isfinite(p.y()) ? p.y() : frame.top;
        return QPointF(std::clamp(x, frame.left, frame.left + frame.width),
                       std::clamp(y, frame.top, frame.bottom()));
    };
    const QPointF a = inside(start);
    const QPointF b = inside(end);
    m_state.line = MeasureLine{frame.timeAt(a.x()), frame.leftAt(a.y()), frame.timeAt(b.x()),
                               frame.leftAt(b.y())};
    update(mouse, frame);
}

void Measurement::axisClick(int x, int y) {
    m_state.note = ChartNote{x, y, axisClickText(x, y)};
}
