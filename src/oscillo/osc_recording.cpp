/*
 * Keeps one window's model state and announces each change with a signal. Setters return without
 * emitting when nothing would change or the input is invalid.
 */
#include "oscillo/osc_recording.h"

OscRecording::OscRecording(QObject* parent) : QObject(parent) {}

OscRecording::~OscRecording() = default;

OscSeries* OscRecording::addSeries(const QString& title, std::uint32_t rgb, OscAxis axis) {
    // The recording owns each series, and nothing here removes one, so the returned pointer lives
    // as long as the recording.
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
    // Only the low 24 bits of the colour are kept; the width is always 3.
    m_endMarks.push_back({x, rgb & 0xFFFFFF, 3});
    emit endMarkAdded(m_endMarks.back());
}

int OscRecording::addEventMark(std::int64_t x) {
    // One above the highest number so far: after marks 2 and 7 were read from a file, the next is
    // 8.
    addEventMark(EventMark{m_lastMarkNumber + 1, x});
    return m_lastMarkNumber;
}

void OscRecording::addEventMark(const EventMark& mark) {
    m_eventMarks.push_back(mark);
    // A lower or duplicate number from a file is stored as given but leaves the counter alone.
    if (mark.number > m_lastMarkNumber)
        m_lastMarkNumber = mark.number;
    emit eventMarkAdded(m_eventMarks.back());
}

void OscRecording::setTimeRange(double min, double max) {
    // The negated test also rejects NaN.
    if (!(max > min))
        return; // an empty or reversed range cannot be shown
    if (min == m_timeMin && max == m_timeMax)
        return;
    m_timeMin = min;
    m_timeMax = max;
    emit timeRangeChanged(min, max);
}

void OscRecording::scrollTime(std::int64_t delta) {
    // Goes through setTimeRange, so a delta of 0 emits nothing.
    setTimeRange(m_timeMin + static_cast<double>(delta), m_timeMax + static_cast<double>(delta));
}

void OscRecording::setLeftMax(int max) {
    // Zero and negative maxima are ignored, as are unchanged ones.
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
