/*
 * Writes a recording as CSV text, one row for each distinct time among all series points and event
 * marks. A snapshot fixes how many points, marks and starts count, so rows stay consistent while
 * the recording grows. Each Column walks its series in time order through a TimeOrder. The main
 * loop takes the smallest next time, moves every column past it and writes the time, a wall clock
 * derived from the latest stream start, each series' cell and the mark numbers. Table buffers
 * rows, writes in chunks and keeps the first write error; exportCsv sends the text to standard
 * output or through an atomic file writer.
 */
#include "recording/csv.h"

#include "protocol/atomic_file_writer.h"
#include "protocol/file_text.h"
#include "protocol/write_destination.h"
#include "recording/recording.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The messages of this file are shown by the windows: translated.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(OscFile)
};

} // namespace

namespace {

// Table writes once the buffer reaches this after a row ends, so a chunk can exceed it by one row.
// The reserve adds 4096 bytes of slack for that.
constexpr std::size_t FlushAt = 1u << 20;

// One series' points in time order, each with its index in the store: walked in place
// when they come in time order, sorted into a copy where time went back somewhere.
class TimeOrder {
public:
    TimeOrder(const PointStore& store, std::size_t asOf) : m_cursor(store, asOf) {
        // Equal times count as in order. Only a real step back, such as 0, 20, 10, leads to the
        // sorted copy: 0 (index 0), 10 (index 2), 20 (index 1).
        bool inOrder = true;
        std::int64_t prev = std::numeric_limits<std::int64_t>::min();
        store.forEach(
            [&](std::int64_t x, float) {
                inOrder = inOrder && x >= prev;
                prev = x;
            },
            asOf);
        if (inOrder)
            return;
        std::size_t i = 0;
        // i counts the points in the order forEach visits them. stable_sort keeps points of equal
        // time in that order.
        store.forEach([&](std::int64_t x, float y) { m_copy.push_back({{x, y}, i++}); }, asOf);
        std::stable_sort(m_copy.begin(), m_copy.end(),
                         [](const Indexed& a, const Indexed& b) { return a.p.x < b.p.x; });
        m_sorted = true;
    }
    bool done() const { return m_sorted ? m_pos >= m_copy.size() : m_cursor.done(); }
    PointStore::Point point() const { return m_sorted ? m_copy[m_pos].p : m_cursor.point(); }
    std::size_t index() const { return m_sorted ? m_copy[m_pos].index : m_cursor.index(); }
    void next() {
        if (m_sorted)
            ++m_pos;
        else
            m_cursor.next();
    }

private:
    struct Indexed {
        PointStore::Point p;
        std::size_t index;
    };
    PointStore::Cursor m_cursor;
    std::vector<Indexed> m_copy;
    std::size_t m_pos = 0;
    bool m_sorted = false;
};

// One column of the table: a series and what it shows at the current row.
struct Column {
    Column(const OscSeries& s, std::size_t asOf)
        : points(s.points()), order(s.points(), asOf), breaks(s.points().breakCount(asOf)),
          meta(s.meta()) {}

    const PointStore& points;
    TimeOrder order;
    std::size_t breaks;
    OscSeriesMeta meta;
    bool any = false; // a point came at or before the current row
    float value = 0.0f;
    std::size_t index = 0; // the store's index of that point

    // The value of the last point stays in force up to the first break after it.
    bool inForceAt(std::int64_t t) const {
        if (!any)
            return false;
        // Binary search for the first break whose index is past the shown point; this relies on
        // the breaks being ordered by index.
        std::size_t lo = 0;
        std::size_t hi = breaks;
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (points.breakAt(mid).index <= index)
                lo = mid + 1;
            else
                hi = mid;
        }
        // With no later break, the value holds. Otherwise it holds up to that break's time. For
        // example, a point at index 5 with a break at index 7 and x = 1000 is shown at t ≤ 1000.
        return lo == breaks || points.breakAt(lo).x >= t;
    }
};

void quoteInto(std::string& row, std::string_view s) {
    // Each quote is doubled, so a"b becomes "a""b".
    row.push_back('"');
    for (char c : s) {
        if (c == '"')
            row.push_back('"');
        row.push_back(c);
    }
    row.push_back('"');
}

} // namespace

void CsvCell::appendNumber(std::string& row, float value, const OscCsvFormat& format) {
    char c[32];
    // to_chars gives the shortest text that reads back as the same float. The decimal character is
    // swapped in afterwards, and the cell is quoted only if the separator then appears in it.
    const auto r = std::to_chars(c, c + sizeof c, value);
    if (format.decimal != '.')
        std::replace(c, r.ptr, '.', format.decimal);
    const std::string_view s(c, static_cast<std::size_t>(r.ptr - c));
    if (s.find(format.separator) != std::string_view::npos)
        quoteInto(row, s);
    else
        row.append(s);
}

void CsvCell::appendText(std::string& row, const QString& text, const OscCsvFormat& format) {
    QByteArray u = text.toUtf8();
    // A leading =, +, -, @, tab or CR gets an apostrophe, so a spreadsheet does not take the cell
    // as a formula.
    if (!u.isEmpty() && std::string_view("=+-@\t\r").find(u.front()) != std::string_view::npos)
        u.prepend('\'');
    const std::string_view s(u.constData(), static_cast<std::size_t>(u.size()));
    // Quoted only when the text holds the separator, a quote or a line break.
    if (s.find_first_of(std::string{format.separator, '"', '\n', '\r'}) != std::string_view::npos)
        quoteInto(row, s);
    else
        row.append(s);
}

namespace {

class Table {
public:
    Table(QIODevice& out, const OscCsvFormat& f) : m_out(out), m_f(f) {
        m_buf.reserve(FlushAt + 4096);
    }

    void separator() { m_buf.push_back(m_f.separator); }
    void endRow() {
        m_buf.push_back('\n');
        if (m_buf.size() >= FlushAt)
            flush();
    }
    void raw(const std::string& s) { m_buf.append(s); }
    void integer(std::int64_t v) {
        char c[24];
        const auto r = std::to_chars(c, c + sizeof c, v);
        m_buf.append(c, static_cast<std::size_t>(r.ptr - c));
    }
    void number(float v) { CsvCell::appendNumber(m_buf, v, m_f); }
    void text(const QString& t) { CsvCell::appendText(m_buf, t, m_f); }
    void flush() {
        // After the first error, later flushes drop the buffer, so that error is kept and nothing
        // more is written.
        if (!m_error.isEmpty()) {
            m_buf.clear();
            return;
        }
        if (m_out.write(m_buf.data(), static_cast<qint64>(m_buf.size())) !=
            static_cast<qint64>(m_buf.size())) {
            m_error = m_out.errorString();
            // The device's own message comes first; this one is used when the device gives none.
            if (m_error.isEmpty())
                m_error = Text::tr("the write failed");
        }
        m_buf.clear();
    }
    const QString& error() const { return m_error; }

private:
    QIODevice& m_out;
    OscCsvFormat m_f;
    std::string m_buf;
    QString m_error;
};

} // namespace

OscCsvFormat OscCsvFormat::forLocale(const QLocale& locale) {
    OscCsvFormat f;
    // A comma decimal goes with a semicolon separator, so numbers need no quotes; any other locale
    // keeps the format's defaults.
    if (locale.decimalPoint() == QStringLiteral(",")) {
        f.separator = ';';
        f.decimal = ',';
    }
    return f;
}

QString writeCsv(const OscRecording& rec, QIODevice& out, const OscCsvFormat& format) {
    Table table(out, format);
    // Everything as of one frame, while the writer may go on appending.
    const OscSnapshot snap = rec.snapshot();
    const auto series = rec.series(snap);

    table.text(ZV_FILE_TEXT(QStringLiteral("Time (ms)")));
    table.separator();
    table.text(ZV_FILE_TEXT(QStringLiteral("Wall clock")));
    std::vector<Column> columns;
    columns.reserve(series.size());
    for (std::size_t i = 0; i < series.size(); ++i) {
        const OscSeries& s = *series[i];
        // Column i gets snap.points[i] and sees only the points counted in the snapshot.
        columns.emplace_back(s, snap.points[i]);
        const QString unit = columns.back().meta.unit;
        table.separator();
        table.text(unit.isEmpty() ? s.title() : s.title() + QStringLiteral(" (") + unit + ')');
    }
    // The user's marks, by number, in a last column (only when there are any).
    const auto markView = rec.eventMarks(snap);
    std::vector<OscRecording::EventMark> marks(markView.begin(), markView.end());
    // A stable sort, so marks at one time keep their order within their shared cell.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const auto& a, const auto& b) { return a.x < b.x; });
    std::size_t mark = 0;
    if (!marks.empty()) {
        table.separator();
        table.text(QStringLiteral("Mark"));
    }
    table.endRow();

    // Stream starts in time-line order; of two at one X the later one counts.
    const auto startView = rec.streamStarts(snap);
    std::vector<OscStreamStart> starts(startView.begin(), startView.end());
    std::stable_sort(starts.begin(), starts.end(),
                     [](const auto& a, const auto& b) { return a.x < b.x; });
    std::size_t start = 0;

    for (;;) {
        // t becomes the smallest next time among the remaining marks and columns; the loop ends
        // when all of them are done.
        std::int64_t t = std::numeric_limits<std::int64_t>::max();
        bool any = mark < marks.size();
        if (any)
            t = marks[mark].x;
        for (const Column& c : columns)
            if (!c.order.done()) {
                t = std::min(t, c.order.point().x);
                any = true;
            }
        if (!any)
            break;
        for (Column& c : columns)
            for (; !c.order.done() && c.order.point().x == t; c.order.next()) {
                c.value = c.order.point().y;
                c.index = c.order.index();
                c.any = true;
            }
        // After this loop, starts[start - 1] is the latest start at or before t. Before any start
        // the wall-clock cell stays empty.
        while (start < starts.size() && starts[start].x <= t)
            ++start;

        table.integer(t);
        table.separator();
        if (start > 0) {
            const OscStreamStart& s = starts[start - 1];
            OscWallClock w = s.wall;
            // A start at x = 1000 puts a row at t = 1500 at that start's wall clock plus 500 ms.
            w.epochMs += t - s.x;
            table.raw(w.toDateTime().toString(Qt::ISODateWithMs).toStdString());
        }
        for (const Column& c : columns) {
            table.separator();
            if (c.meta.twoLevel) {
                // A lamp's state carries on, as the converters keep it; off before any edge.
                const bool on = c.any && c.value - static_cast<float>(c.meta.baseLevel) >= 0.5f;
                table.integer(on ? 1 : 0);
            } else if (c.inForceAt(t)) {
                table.number(c.value);
            }
        }
        if (!marks.empty()) {
            table.separator();
            QString numbers;
            // Every mark at t goes into this one cell, as space-separated numbers.
            for (; mark < marks.size() && marks[mark].x == t; ++mark) {
                if (!numbers.isEmpty())
                    numbers += ' ';
                numbers += QString::number(marks[mark].number);
            }
            table.text(numbers);
        }
        table.endRow();
    }
    // Writes what is left; the result is empty when every write succeeded.
    table.flush();
    return table.error();
}

OscFileResult exportCsv(const OscRecording& rec, const QString& path, const OscCsvFormat& format) {
    OscFileResult r;
    if (IsStandardOutput(path)) {
        r.ok = WriteStandardOutput([&rec](QIODevice& out) { return writeCsv(rec, out).isEmpty(); },
                                   &r.error);
        return r;
    }
    AtomicFileWriter out(path);
    if (out.open()) {
        const QString error = writeCsv(rec, out.device(), format);
        // The file is committed only when no error came; otherwise it is abandoned with the
        // message. r stays successful only when the chosen call returns true.
        if (error.isEmpty() ? out.commit() : out.abandon(error))
            return r;
    }
    // Any failure, from open, commit or abandon, is reported with the writer's error string.
    r.ok = false;
    r.error = out.errorString();
    return r;
}
