#include "recording/recording.h"

#include "recording/document.h"

#include <cmath>
#include <thread>

OscWallClock OscWallClock::from(const QDateTime& t) {
    return {t.toMSecsSinceEpoch(), t.offsetFromUtc()};
}

QDateTime OscWallClock::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::OffsetFromUTC, utcOffsetSec);
}

OscRecording::OscRecording(QObject* parent) : QObject(parent) {}

OscRecording::~OscRecording() = default;

std::shared_ptr<OscRecording> OscRecording::successor() const {
    auto next = std::make_shared<OscRecording>();
    for (const auto& s : series())
        next->addSeries(s->definition());
    {
        const std::lock_guard<std::mutex> hold(m_viewLock);
        next->m_leftMax = m_leftMax;
        next->m_customMax = m_customMax;
    }
    next->publishFrame();
    return next;
}

std::shared_ptr<OscRecording> OscRecording::fromDocument(OscDocument&& document) {
    auto rec = std::make_shared<OscRecording>();
    rec->assign(std::move(document));
    return rec;
}

OscSeries* OscRecording::addSeries(const QString& title, std::uint32_t rgb, OscAxis axis) {
    OscSeriesDef def;
    def.title = title;
    def.rgb = rgb;
    def.axis = axis;
    return addSeries(def);
}

OscSeries* OscRecording::addSeries(const OscSeriesDef& def) {
    OscSeries* s = m_series.emplace(std::make_unique<OscSeries>(*this, def)).get();
    publishSeries();
    emit seriesAdded(s);
    return s;
}

void OscRecording::publishSeries() {
    const std::uint64_t seq = m_publishing.load(std::memory_order_relaxed);
    m_publishing.store(seq + 1, std::memory_order_relaxed);
    m_series.publish();
    m_publishing.store(seq + 2, std::memory_order_release);
}

void OscRecording::publishFrame() {
    // A seqlock: the count goes odd, every list publishes with a release store (so a reader
    // that sees any of the new counts also sees the odd value afterwards), then even again.
    const std::uint64_t seq = m_publishing.load(std::memory_order_relaxed);
    m_publishing.store(seq + 1, std::memory_order_relaxed);
    const std::size_t n = m_series.appended();
    for (std::size_t i = 0; i < n; ++i)
        m_series.writable(i)->writablePoints().publish();
    m_endMarks.publish();
    m_eventMarks.publish();
    m_streams.publish();
    m_series.publish();
    m_publishing.store(seq + 2, std::memory_order_release);
}

OscSnapshot OscRecording::snapshot() const {
    OscSnapshot snap;
    snapshot(snap);
    return snap;
}

void OscRecording::snapshot(OscSnapshot& snap) const {
    for (unsigned tries = 0;; ++tries) {
        const std::uint64_t before = m_publishing.load(std::memory_order_acquire);
        if (before & 1) {
            // The writer is between the first and the last count: a few stores away.
            if (tries > 64)
                std::this_thread::yield();
            continue;
        }
        // Acquire loads: none of them can move after the check below.
        const std::size_t n = m_series.published();
        snap.points.resize(n);
        const auto list = m_series.view(n);
        for (std::size_t i = 0; i < n; ++i)
            snap.points[i] = list[i]->points().size();
        snap.endMarks = m_endMarks.published();
        snap.eventMarks = m_eventMarks.published();
        snap.streamStarts = m_streams.published();
        if (m_publishing.load(std::memory_order_acquire) == before) {
            snap.frame = before / 2;
            return;
        }
    }
}

std::size_t OscRecording::pointCount() const {
    std::size_t n = 0;
    for (const auto& s : series())
        n += s->points().size();
    return n;
}

std::size_t OscRecording::pointCount(const OscSnapshot& snap) const {
    std::size_t n = 0;
    for (std::size_t c : snap.points)
        n += c;
    return n;
}

void OscRecording::clearPoints() {
    const std::size_t n = m_series.appended();
    for (std::size_t i = 0; i < n; ++i)
        m_series.writable(i)->clearPoints();
    emit pointsCleared();
}

void OscRecording::clearStreamStarts() {
    m_streams.clear();
}

void OscRecording::addEndMark(std::uint32_t rgb, std::int64_t x) {
    const EndMark& m = m_endMarks.append({x, rgb & 0xFFFFFF, 3});
    emit endMarkAdded(m);
}

int OscRecording::addEventMark(std::int64_t x) {
    addEventMark(EventMark{m_lastMarkNumber + 1, x});
    return m_lastMarkNumber;
}

void OscRecording::addEventMark(const EventMark& mark) {
    const EventMark& m = m_eventMarks.append(mark);
    if (mark.number > m_lastMarkNumber)
        m_lastMarkNumber = mark.number;
    emit eventMarkAdded(m);
}

void OscRecording::addStreamStart(std::int64_t x, const QDateTime& wall) {
    addStreamStart(OscStreamStart{x, OscWallClock::from(wall)});
}

void OscRecording::addStreamStart(const OscStreamStart& start) {
    m_streams.append(start);
    addBreak(start.x);
}

void OscRecording::addBreak(std::int64_t x) {
    const std::size_t n = m_series.appended();
    for (std::size_t i = 0; i < n; ++i)
        m_series.writable(i)->writablePoints().addBreak(x);
}

bool OscRecording::breakIfGap(std::int64_t previousFrameX, std::int64_t frameX) {
    if (frameX - previousFrameX <= GapMs)
        return false;
    addBreak(previousFrameX);
    return true;
}

double OscRecording::timeMin() const {
    const std::lock_guard<std::mutex> hold(m_viewLock);
    return m_timeMin;
}

double OscRecording::timeMax() const {
    const std::lock_guard<std::mutex> hold(m_viewLock);
    return m_timeMax;
}

std::pair<double, double> OscRecording::timeRange() const {
    const std::lock_guard<std::mutex> hold(m_viewLock);
    return {m_timeMin, m_timeMax};
}

void OscRecording::setTimeRange(double min, double max) {
    if (!(max > min))
        return; // an empty or reversed range cannot be shown
    {
        const std::lock_guard<std::mutex> hold(m_viewLock);
        if (min == m_timeMin && max == m_timeMax)
            return;
        m_timeMin = min;
        m_timeMax = max;
    }
    emit timeRangeChanged(min, max);
}

void OscRecording::scrollTime(std::int64_t delta) {
    const auto d = static_cast<double>(delta);
    double min = 0.0;
    double max = 0.0;
    {
        // Under one hold: a user's zoom cannot slip between reading and moving the range.
        const std::lock_guard<std::mutex> hold(m_viewLock);
        if (delta == 0)
            return;
        m_timeMin += d;
        m_timeMax += d;
        min = m_timeMin;
        max = m_timeMax;
    }
    emit timeRangeChanged(min, max);
}

int OscRecording::leftMax() const {
    const std::lock_guard<std::mutex> hold(m_viewLock);
    return m_leftMax;
}

int OscRecording::customMax() const {
    const std::lock_guard<std::mutex> hold(m_viewLock);
    return m_customMax;
}

void OscRecording::setLeftMax(int max) {
    {
        const std::lock_guard<std::mutex> hold(m_viewLock);
        if (max == m_leftMax || max <= 0)
            return;
        m_leftMax = max;
    }
    emit scalesChanged();
}

void OscRecording::setCustomMax(int max) {
    {
        const std::lock_guard<std::mutex> hold(m_viewLock);
        if (max == m_customMax || max <= 0)
            return;
        m_customMax = max;
    }
    emit scalesChanged();
}

namespace {

// A copy whose text shares no data with the original: what crosses threads carries no
// reference count that two threads would change.
std::optional<OscNote> unshared(const std::optional<OscNote>& n) {
    std::optional<OscNote> copy = n;
    if (copy)
        copy->text = QString(n->text.constData(), n->text.size());
    return copy;
}

} // namespace

std::optional<OscNote> OscRecording::note() const {
    const std::lock_guard<std::mutex> hold(m_viewLock);
    return unshared(m_note);
}

void OscRecording::setNote(const std::optional<OscNote>& note) {
    {
        const std::lock_guard<std::mutex> hold(m_viewLock);
        if (note == m_note)
            return;
        m_note = unshared(note);
    }
    emit noteChanged();
}

void OscRecording::assign(OscDocument&& doc) {
    emit aboutToReset();
    m_series.clear();
    m_endMarks.clear();
    m_eventMarks.clear();
    m_streams.clear();
    m_lastMarkNumber = 0;
    for (const OscStreamStart& s : doc.streams)
        m_streams.append(s);
    doc.streams.clear();
    for (auto& d : doc.series) {
        OscSeriesDef def;
        def.title = d.title;
        def.rgb = d.rgb;
        def.axis = d.axis;
        def.active = d.visible;
        def.lineWidth = d.lineWidth;
        def.meta = d.meta;
        OscSeries* s = m_series.emplace(std::make_unique<OscSeries>(*this, def)).get();
        s->takePoints(std::move(d.points));
    }
    doc.series.clear();
    for (const EndMark& m : doc.marks)
        m_endMarks.append(m);
    doc.marks.clear();
    for (const EventMark& m : doc.eventMarks) {
        m_eventMarks.append(m);
        if (m.number > m_lastMarkNumber)
            m_lastMarkNumber = m.number;
    }
    doc.eventMarks.clear();
    double timeMin = 0.0;
    double timeMax = 0.0;
    {
        const std::lock_guard<std::mutex> hold(m_viewLock);
        m_note = unshared(doc.note);
        if (doc.axes.timeMax > doc.axes.timeMin) {
            m_timeMin = doc.axes.timeMin;
            m_timeMax = doc.axes.timeMax;
        }
        // The value scales start at 0; a file keeps their tops.
        const auto top = [](double v, int fallback) {
            return v >= 1.0 && v <= 1e9 ? static_cast<int>(std::lround(v)) : fallback;
        };
        m_leftMax = top(doc.axes.leftMax, LeftMaxStart);
        m_customMax = top(doc.axes.customMax, CustomMaxStart);
        timeMin = m_timeMin;
        timeMax = m_timeMax;
    }
    publishFrame();
    for (const auto& s : series())
        emit seriesAdded(s.get());
    for (const EndMark& m : endMarks())
        emit endMarkAdded(m);
    for (const EventMark& m : eventMarks())
        emit eventMarkAdded(m);
    emit timeRangeChanged(timeMin, timeMax);
    emit scalesChanged();
    emit noteChanged();
    emit resetDone();
}
