/*
 * Builds the X-Y pairs of two recorded series and writes them out as a table. pair merges both
 * stores in one pass through two Side readers: at the earlier next time of either side, both take
 * their points there, and a pair is kept when both hold a value in force then. A Side reads
 * through the store's cursor, or through a stably sorted copy when the store's points step back in
 * time, and uses the store's breaks to find how long each value holds. writeCsv fills a Cells
 * buffer row by row and flushes it to the device in large pieces, and exportCsv runs it inside an
 * AtomicFileWriter.
 */
#include "recording/xy_pairs.h"

#include "protocol/atomic_file_writer.h"
#include "protocol/file_text.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The hold limit of a value that no later break ends, so inForce holds at every time after it.
constexpr std::int64_t Forever = std::numeric_limits<std::int64_t>::max();

// One series as the merge reads it: its points in time order, and the value in force at
// the time the merge has reached.
class Side {
public:
    // m_sorted is true when the store is not in time order, and the points are then read from a
    // sorted copy instead of the cursor.
    Side(const PointStore& store, std::size_t asOf)
        : m_store(store), m_cursor(store, asOf), m_breaks(store.breakCount(asOf)),
          m_sorted(!inTimeOrder(store, asOf)) {
        if (!m_sorted)
            return;
        std::size_t i = 0;
        // Each point keeps its position in the store, which holdUntil needs to find the break
        // after it.
        store.forEach([&](std::int64_t x, float y) { m_copy.push_back({{x, y}, i++}); }, asOf);
        // A stable sort keeps points at one time in store order, so takeAt still ends on the last
        // recorded of them.
        std::stable_sort(m_copy.begin(), m_copy.end(),
                         [](const Indexed& a, const Indexed& b) { return a.p.x < b.p.x; });
    }

    bool done() const { return m_sorted ? m_pos >= m_copy.size() : m_cursor.done(); }
    std::int64_t nextX() const { return m_sorted ? m_copy[m_pos].p.x : m_cursor.point().x; }

    // Takes every point at t (the merge's next time); the last of them is in force.
    void takeAt(std::int64_t t) {
        bool took = false;
        std::size_t index = 0;
        // The merge passes the earlier next time of both sides, so no point of this side lies
        // before t.
        while (!done() && nextX() == t) {
            if (m_sorted) {
                m_value = m_copy[m_pos].p.y;
                index = m_copy[m_pos].index;
                ++m_pos;
            } else {
                m_value = m_cursor.point().y;
                index = m_cursor.index();
                m_cursor.next();
            }
            took = true;
        }
        if (took) {
            m_any = true;
            m_holdUntil = holdUntil(index);
        }
    }

    bool inForce(std::int64_t t) const { return m_any && t <= m_holdUntil; }
    float value() const { return m_value; }

private:
    struct Indexed {
        PointStore::Point p;
        std::size_t index;
    };

    // One run is in time order by itself; several are where none starts before the
    // previous one ended (breaks alone make runs).
    static bool inTimeOrder(const PointStore& store, std::size_t asOf) {
        // One run is ordered by itself; with more, every point is walked to see whether any x
        // drops below the one before.
        if (store.runCount(asOf) <= 1)
            return true;
        bool inOrder = true;
        std::int64_t prev = std::numeric_limits<std::int64_t>::min();
        store.forEach(
            [&](std::int64_t x, float) {
                inOrder = inOrder && x >= prev;
                prev = x;
            },
            asOf);
        return inOrder;
    }

    // A value holds until the first break recorded after its point.
    std::int64_t holdUntil(std::size_t index) const {
        // Binary search for the first break whose index exceeds the point's: with breaks at
        // indices 3 and 8, a point at index 5 holds until the x of the break at index 8.
        std::size_t lo = 0;
        std::size_t hi = m_breaks;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (m_store.breakAt(mid).index <= index)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo == m_breaks ? Forever : m_store.breakAt(lo).x;
    }

    const PointStore& m_store;
    PointStore::Cursor m_cursor;
    std::size_t m_breaks;
    bool m_sorted;
    std::vector<Indexed> m_copy;
    std::size_t m_pos = 0;
    bool m_any = false;
    float m_value = 0.0f;
    std::int64_t m_holdUntil = Forever;
};

// The recording table's way with cells: shortest numbers that read back the same, texts
// that a spreadsheet could take for a formula behind an apostrophe, quotes where needed.
class Cells {
public:
    explicit Cells(const OscCsvFormat& f) : m_f(f) {}

    std::string& buffer() { return m_buf; }
    void separator() { m_buf.push_back(m_f.separator); }
    void integer(std::int64_t v) {
        char c[24];
        const auto r = std::to_chars(c, c + sizeof c, v);
        m_buf.append(c, static_cast<std::size_t>(r.ptr - c));
    }
    void number(float v) { CsvCell::appendNumber(m_buf, v, m_f); }
    void text(const QString& t) { CsvCell::appendText(m_buf, t, m_f); }

private:
    OscCsvFormat m_f;
    std::string m_buf;
};

} // namespace

void XyPairs::pair(const PointStore& xs, const PointStore& ys, std::int64_t t0, std::int64_t t1,
                   std::vector<XyPair>& out, std::size_t xAsOf, std::size_t yAsOf) {
    out.clear();
    if (t1 < t0)
        return;
    // Points before t0 are still taken, so a value set before t0 can be in force at t0.
    Side a(xs, xAsOf);
    Side b(ys, yAsOf);
    for (;;) {
        const bool aDone = a.done();
        const bool bDone = b.done();
        if (aDone && bDone)
            return;
        const std::int64_t t =
            aDone ? b.nextX() : (bDone ? a.nextX() : std::min(a.nextX(), b.nextX()));
        if (t > t1)
            return;
        a.takeAt(t);
        b.takeAt(t);
        // A pair needs both values in force: before either side's first point, or after a break
        // and before its next point, that time is skipped.
        if (t >= t0 && a.inForce(t) && b.inForce(t))
            out.push_back({t, a.value(), b.value()});
    }
}

QString XyPairs::heading(const QString& title, const QString& unit) {
    return unit.isEmpty() ? title : title + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QString XyPairs::writeCsv(const std::vector<XyPair>& pairs, const QString& xHeading,
                          const QString& yHeading, QIODevice& out, const OscCsvFormat& format) {
    // The buffer goes to the device each time it reaches 1 MiB, and once more at the end.
    constexpr std::size_t FlushAt = 1u << 20;
    Cells cells(format);
    std::string& buf = cells.buffer();
    QString error;
    // After the first failed write the error is kept and later pieces are dropped, so the returned
    // error is the first one.
    auto flush = [&] {
        if (error.isEmpty() &&
            out.write(buf.data(), static_cast<qint64>(buf.size())) != qint64(buf.size())) {
            error = out.errorString();
            if (error.isEmpty())
                error = QCoreApplication::translate("OscFile", "the write failed");
        }
        buf.clear();
    };
    cells.text(ZV_FILE_TEXT(QStringLiteral("Time (ms)")));
    cells.separator();
    cells.text(xHeading);
    cells.separator();
    cells.text(yHeading);
    buf.push_back('\n');
    for (const XyPair& p : pairs) {
        cells.integer(p.t);
        cells.separator();
        cells.number(p.x);
        cells.separator();
        cells.number(p.y);
        buf.push_back('\n');
        if (buf.size() >= FlushAt)
            flush();
    }
    flush();
    return error;
}

OscFileResult XyPairs::exportCsv(const std::vector<XyPair>& pairs, const QString& xHeading,
                                 const QString& yHeading, const QString& path,
                                 const OscCsvFormat& format) {
    OscFileResult r;
    AtomicFileWriter out(path);
    if (out.open()) {
        const QString error = writeCsv(pairs, xHeading, yHeading, out.device(), format);
        // A write error abandons the file with that message instead of committing it; when open or
        // the chosen call fails, the writer's error string is reported.
        if (error.isEmpty() ? out.commit() : out.abandon(error))
            return r;
    }
    r.ok = false;
    r.error = out.errorString();
    return r;
}
