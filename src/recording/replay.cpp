/*
 * Replays a shared recording through a snapshot taken at construction and at each refresh(). Every
 * query reads that snapshot, so points added later stay unseen until the next refresh. refresh()
 * also keeps a sorted copy of the end-mark times, appending only marks new since the last call.
 * valueAt uses that copy to hide a reading once its stream ended, and endTime uses it to extend
 * the end. The step and bound queries take the nearest point over all series, and the static
 * helpers map series titles to register rows and modules.
 */
#include "recording/replay.h"

#include "protocol/commands.h"
#include "protocol/registers.h"
#include "recording/series.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

OscReplay::OscReplay(std::shared_ptr<const OscRecording> recording)
    : m_recording(std::move(recording)) {
    refresh();
}

void OscReplay::refresh() {
    m_recording->snapshot(m_snap);
    // The end marks come in time order as a stream records them; a file may hold them in
    // any order, so the copy is kept sorted.
    const OscRecording::EndMarks marks = m_recording->endMarks(m_snap);
    // An unchanged count means nothing new. A smaller count means the list was replaced, so the
    // copy is rebuilt from the start.
    if (marks.size() == m_endMarksTaken)
        return;
    if (marks.size() < m_endMarksTaken) {
        m_endXs.clear();
        m_endMarksTaken = 0;
    }
    for (std::size_t i = m_endMarksTaken; i < marks.size(); ++i)
        m_endXs.push_back(marks[i].x);
    m_endMarksTaken = marks.size();
    // Sorting happens only when an appended mark landed out of order.
    if (!std::is_sorted(m_endXs.begin(), m_endXs.end()))
        std::sort(m_endXs.begin(), m_endXs.end());
}

std::optional<PointStore::Point> OscReplay::valueAt(std::size_t series, std::int64_t x) const {
    if (series >= m_snap.seriesCount())
        return std::nullopt;
    const PointStore& points = m_recording->series(m_snap)[series]->points();
    const std::optional<PointStore::Point> p = points.pointAtOrBefore(x, m_snap.points[series]);
    if (!p)
        return p;
    // The latest end mark before x: at or after the point, the stream ended in between.
    const auto it = std::lower_bound(m_endXs.begin(), m_endXs.end(), x);
    if (it != m_endXs.begin() && *std::prev(it) >= p->x)
        return std::nullopt;
    return p;
}

std::optional<std::int64_t> OscReplay::nextTime(std::int64_t x) const {
    std::optional<std::int64_t> best;
    const auto series = m_recording->series(m_snap);
    // Takes the smallest "first point after x" over all series; series with none are skipped.
    for (std::size_t i = 0; i < series.size(); ++i)
        if (const auto p = series[i]->points().firstAfter(x, m_snap.points[i]);
            p && (!best || p->x < *best))
            best = p->x;
    return best;
}

std::optional<std::int64_t> OscReplay::previousTime(std::int64_t x) const {
    std::optional<std::int64_t> best;
    const auto series = m_recording->series(m_snap);
    for (std::size_t i = 0; i < series.size(); ++i)
        if (const auto p = series[i]->points().lastBefore(x, m_snap.points[i]);
            p && (!best || p->x > *best))
            best = p->x;
    return best;
}

std::optional<std::int64_t> OscReplay::startTime() const {
    std::optional<std::int64_t> best;
    const auto series = m_recording->series(m_snap);
    for (std::size_t i = 0; i < series.size(); ++i)
        if (const auto x = series[i]->points().firstX(m_snap.points[i]); x && (!best || *x < *best))
            best = x;
    return best;
}

std::optional<std::int64_t> OscReplay::endTime() const {
    std::optional<std::int64_t> best;
    const auto series = m_recording->series(m_snap);
    for (std::size_t i = 0; i < series.size(); ++i)
        if (const auto x = series[i]->points().lastX(m_snap.points[i]); x && (!best || *x > *best))
            best = x;
    // An end mark later than every point still extends the end.
    if (best && !m_endXs.empty())
        best = std::max(*best, m_endXs.back());
    return best;
}

std::vector<OscReplay::Mark> OscReplay::marksPassed(std::int64_t from, std::int64_t to) const {
    std::vector<Mark> out;
    if (to <= from)
        return out;
    m_recording->endMarks(m_snap).forEachIn(from + 1, to, [&](const OscRecording::EndMark& m) {
        out.push_back({Mark::Kind::End, 0, m.x});
    });
    m_recording->eventMarks(m_snap).forEachIn(from + 1, to, [&](const OscRecording::EventMark& m) {
        out.push_back({Mark::Kind::Event, m.number, m.x});
    });
    // stable_sort keeps end marks ahead of event marks at equal times, since they were appended
    // first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Mark& a, const Mark& b) { return a.x < b.x; });
    return out;
}

QDateTime OscReplay::wallClockAt(std::int64_t x) const {
    // Streams come in time order: the last one that began at or before x.
    const OscRecording::StreamStarts starts = m_recording->streamStarts(m_snap);
    std::size_t lo = 0;
    std::size_t hi = starts.size();
    // Upper-bound search that relies on starts in time order: lo ends one past the last start at
    // or before x.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (starts[mid].x <= x)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A time before the first stream has no wall clock.
    if (lo == 0)
        return {};
    const OscStreamStart& s = starts[lo - 1];
    const QDateTime wall = s.wall.toDateTime();
    // Example: a stream started at x 1000 at 12:00:00.000 puts x 3500 at 12:00:02.500.
    return wall.isValid() ? wall.addMSecs(x - s.x) : QDateTime();
}

QString OscReplay::timeText(std::int64_t x) const {
    const QDateTime wall = wallClockAt(x);
    if (wall.isValid())
        return wall.toString(QStringLiteral("HH:mm:ss.zzz"));
    return QCoreApplication::translate("OscReplay", "%1 ms").arg(x);
}

int OscReplay::registerRow(const QString& title, int module) {
    // Only the engine and transmission modules have rows to match.
    if (module != ModuleEcu && module != ModuleAt)
        return 0;
    const RegisterRangeT range = RegisterRange(module);
    // Within the module's range, bounded by RegisterCount, only gauge and lamp rows with exactly
    // this name match.
    for (int row = range.first; row <= range.last && row <= RegisterCount; ++row) {
        const TMopaProtocol& r = RegisterTable[static_cast<std::size_t>(row)];
        if ((r.Kind == RegisterKind::Gauge || r.Kind == RegisterKind::Lamp) && r.Name == title)
            return row;
    }
    return 0;
}

int OscReplay::moduleOf(const OscRecording::SeriesView& series) {
    int best = 0;
    std::size_t bestCount = 0;
    for (const int module : {ModuleEcu, ModuleAt}) {
        std::size_t count = 0;
        for (const auto& s : series)
            if (registerRow(s->title(), module) != 0)
                ++count;
        // The strict comparison keeps the earlier module on a tie, and no match at all leaves 0.
        if (count > bestCount) {
            best = module;
            bestCount = count;
        }
    }
    return best;
}
