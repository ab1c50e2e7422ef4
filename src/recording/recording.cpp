/*
 * Holds one chart window's contents — its series, end and event marks, time range, value-scale
 * tops, stream starts and note — and announces changes by signals. The time-range, scale and note
 * setters return without a signal when the value is unchanged or invalid. assign swaps in a loaded
 * document between aboutToReset and resetDone, emitting seriesAdded, endMarkAdded and
 * eventMarkAdded for each new item.
 */
#include "recording/recording.h"

#include "recording/document.h"

#include <cmath>

OscWallClock OscWallClock::from(const QDateTime& t) {
    // Keeping the offset in force at t lets toDateTime read back the same local time.
    return {t.toMSecsSinceEpoch(), t.offsetFromUtc()};
}

QDateTime OscWallClock::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::OffsetFromUTC, utcOffsetSec);
}

OscRecording::OscRecording(QObject* parent) : QObject(parent) {}

OscRecording::~OscRecording() = default;

OscSeries* OscRecording::addSeries(const QString& title, std::uint32_t rgb, OscAxis axis) {
    // Series live behind unique_ptr, so growing the vector does not move them. The returned
    // pointer stays valid until assign clears m_series.
    m_series.push_back(std::make_unique<OscSeries>(*this, title, rgb, axis));
    OscSeries* s = m_series.back().get();
    emit seriesAdded(s);
    return s;
}

std::size_t OscRecording::pointCount() const {
    std::size_t n = 0;
    for (const auto& s : m_series)
        n += s->points().size();
    return n;
}

void OscRecording::clearPoints() {
    for (const auto& s : m_series)
        s->clearPoints();
    emit pointsCleared();
}

void OscRecording::addEndMark(std::uint32_t rgb, std::int64_t x) {
    // Only the low 24 colour bits are kept, and the width is always 3.
    m_endMarks.push_back({x, rgb & 0xFFFFFF, 3});
    emit endMarkAdded(m_endMarks.back());
}

int OscRecording::addEventMark(std::int64_t x) {
    // The new number is one above the highest so far. Example: after file marks 2 and 7, the next
    // is 8.
    addEventMark(EventMark{m_lastMarkNumber + 1, x});
    return m_lastMarkNumber;
}

void OscRecording::addEventMark(const EventMark& mark) {
    m_eventMarks.push_back(mark);
    if (mark.number > m_lastMarkNumber)
        m_lastMarkNumber = mark.number;
    emit eventMarkAdded(m_eventMarks.back());
}

void OscRecording::setTimeRange(double min, double max) {
    // The negated test also rejects NaN ends.
    if (!(max > min))
        return; // an empty or reversed range cannot be shown
    if (min == m_timeMin && max == m_timeMax)
        return;
    m_timeMin = min;
    m_timeMax = max;
    emit timeRangeChanged(min, max);
}

void OscRecording::scrollTime(std::int64_t delta) {
    setTimeRange(m_timeMin + static_cast<double>(delta), m_timeMax + static_cast<double>(delta));
}

void OscRecording::setLeftMax(int max) {
    // Non-positive tops and unchanged values are ignored without a signal.
    if (max == m_leftMax || max <= 0)
        return;
    m_leftMax = max;
    emit scalesChanged();
}

void OscRecording::setCustomMax(int max) {
    if (max == m_customMax || max <= 0)
        return;
    m_customMax = max;
    emit scalesChanged();
}

void OscRecording::addStreamStart(std::int64_t x, const QDateTime& wall) {
    m_streams.push_back({x, OscWallClock::from(wall)});
}

void OscRecording::setNote(std::optional<OscNote> note) {
    if (note == m_note)
        return;
    m_note = std::move(note);
    emit noteChanged();
}

void OscRecording::assign(OscDocument&& doc) {
    emit aboutToReset();
    // Series are destroyed only after aboutToReset, so receivers can drop their pointers first.
    m_series.clear();
    m_endMarks.clear();
    m_eventMarks.clear();
    m_lastMarkNumber = 0;
    m_streams = std::move(doc.streams);
    m_note = std::move(doc.note);
    for (auto& d : doc.series) {
        m_series.push_back(std::make_unique<OscSeries>(*this, d.title, d.rgb, d.axis));
        OscSeries* s = m_series.back().get();
        s->takePoints(std::move(d.points));
        s->setActive(d.visible);
        s->setLineWidth(d.lineWidth);
        emit seriesAdded(s);
    }
    doc.series.clear();
    for (const EndMark& m : doc.marks) {
        m_endMarks.push_back(m);
        emit endMarkAdded(m_endMarks.back());
    }
    for (const EventMark& m : doc.eventMarks)
        addEventMark(m);
    doc.eventMarks.clear();
    // A file's time range is taken only if it is non-empty; otherwise the current one stays.
    if (doc.axes.timeMax > doc.axes.timeMin) {
        m_timeMin = doc.axes.timeMin;
        m_timeMax = doc.axes.timeMax;
    }
    // The value scales start at 0; a file keeps their tops.
    const auto top = [](double v, int fallback) {
        // Tops outside [1, 1e9] fall back to the start values. Example: 149.6 rounds to 150, while
        // 0.5 gives the fallback.
        return v >= 1.0 && v <= 1e9 ? static_cast<int>(std::lround(v)) : fallback;
    };
    m_leftMax = top(doc.axes.leftMax, LeftMaxStart);
    m_customMax = top(doc.axes.customMax, CustomMaxStart);
    // These are emitted unconditionally, because every part was replaced.
    emit timeRangeChanged(m_timeMin, m_timeMax);
    emit scalesChanged();
    emit noteChanged();
    emit resetDone();
}
