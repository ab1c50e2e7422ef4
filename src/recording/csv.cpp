#include "recording/csv.h"

#include "protocol/atomic_file_writer.h"
#include "recording/recording.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FlushAt = 1u << 20;

// One series' points in time order: read in place when they are (one run), sorted into a
// copy when time went back somewhere.
class SortedPoints {
public:
    explicit SortedPoints(const PointStore& store) : m_store(store) {
        if (store.runCount() > 1) {
            m_copy.reserve(store.size());
            store.forEach([this](std::int64_t x, float y) { m_copy.push_back({x, y}); });
            std::stable_sort(m_copy.begin(), m_copy.end(),
                             [](const auto& a, const auto& b) { return a.x < b.x; });
        }
    }
    std::size_t size() const { return m_store.size(); }
    PointStore::Point at(std::size_t i) const { return m_copy.empty() ? m_store.at(i) : m_copy[i]; }

private:
    const PointStore& m_store;
    std::vector<PointStore::Point> m_copy;
};

void appendQuoted(std::string& out, const QString& text) {
    const QByteArray u = text.toUtf8();
    if (!u.contains(',') && !u.contains('"') && !u.contains('\n') && !u.contains('\r')) {
        out.append(u.constData(), static_cast<std::size_t>(u.size()));
        return;
    }
    out.push_back('"');
    for (char c : u) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

template <typename T> void appendNumber(std::string& out, T v) {
    char c[32];
    const auto r = std::to_chars(c, c + sizeof c, v);
    out.append(c, static_cast<std::size_t>(r.ptr - c));
}

} // namespace

QString writeCsv(const OscRecording& rec, QIODevice& out) {
    std::string buf;
    buf.reserve(FlushAt + 4096);
    QString error;
    const auto flush = [&]() {
        if (!error.isEmpty())
            return;
        if (out.write(buf.data(), static_cast<qint64>(buf.size())) !=
            static_cast<qint64>(buf.size())) {
            error = out.errorString();
            if (error.isEmpty())
                error = QStringLiteral("the write failed");
        }
        buf.clear();
    };

    buf.append("Time (ms),Wall clock");
    for (const auto& s : rec.series()) {
        buf.push_back(',');
        appendQuoted(buf, s->title());
    }
    // The user's marks, by number, in a last column (only when there are any).
    std::vector<OscRecording::EventMark> marks = rec.eventMarks();
    std::stable_sort(marks.begin(), marks.end(),
                     [](const auto& a, const auto& b) { return a.x < b.x; });
    std::size_t mark = 0;
    if (!marks.empty())
        buf.append(",Mark");
    buf.push_back('\n');

    std::vector<SortedPoints> series;
    series.reserve(rec.series().size());
    for (const auto& s : rec.series())
        series.emplace_back(s->points());
    std::vector<std::size_t> next(series.size(), 0);

    // Stream starts in time-line order; of two at one X the later one counts.
    std::vector<OscStreamStart> starts = rec.streamStarts();
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& a, const auto& b) { return a.x < b.x; });
    std::size_t start = 0;

    std::vector<float> cells(series.size());
    std::vector<char> filled(series.size());
    for (;;) {
        std::int64_t t = std::numeric_limits<std::int64_t>::max();
        bool any = mark < marks.size();
        if (any)
            t = marks[mark].x;
        for (std::size_t i = 0; i < series.size(); ++i)
            if (next[i] < series[i].size()) {
                t = std::min(t, series[i].at(next[i]).x);
                any = true;
            }
        if (!any)
            break;
        for (std::size_t i = 0; i < series.size(); ++i) {
            filled[i] = 0;
            while (next[i] < series[i].size()) {
                const PointStore::Point p = series[i].at(next[i]);
                if (p.x != t)
                    break;
                cells[i] = p.y;
                filled[i] = 1;
                ++next[i];
            }
        }
        while (start < starts.size() && starts[start].x <= t)
            ++start;

        appendNumber(buf, t);
        buf.push_back(',');
        if (start > 0) {
            const OscStreamStart& s = starts[start - 1];
            OscWallClock w = s.wall;
            w.epochMs += t - s.x;
            buf.append(w.toDateTime().toString(Qt::ISODateWithMs).toStdString());
        }
        for (std::size_t i = 0; i < series.size(); ++i) {
            buf.push_back(',');
            if (filled[i])
                appendNumber(buf, cells[i]);
        }
        if (!marks.empty()) {
            buf.push_back(',');
            for (bool first = true; mark < marks.size() && marks[mark].x == t; ++mark) {
                if (!first)
                    buf.push_back(' ');
                appendNumber(buf, marks[mark].number);
                first = false;
            }
        }
        buf.push_back('\n');
        if (buf.size() >= FlushAt)
            flush();
    }
    flush();
    return error;
}

OscFileResult exportCsv(const OscRecording& rec, const QString& path) {
    OscFileResult r;
    AtomicFileWriter out(path);
    if (out.open()) {
        const QString error = writeCsv(rec, out.device());
        if (error.isEmpty() ? out.commit() : out.abandon(error))
            return r;
    }
    r.ok = false;
    r.error = out.errorString();
    return r;
}
