// The text form of the oscillogram file: one item a line, numbers written and read the
// same way whatever the locale (std::to_chars / std::from_chars, ISO 8601 times).
#include "recording/file_format.h"
#include "recording/file_parts.h"
#include "recording/recording.h"

#include <QCoreApplication>
#include <QIODevice>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The messages of this file are shown by the windows: translated.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(OscFile)
};

} // namespace

using namespace OscFormat;

namespace {

// The writer hands its buffer to the device once it reaches 1 MiB (1 << 20 bytes), and the reader
// pulls input in chunks of the same size.
constexpr std::size_t FlushAt = 1u << 20;
constexpr std::size_t ReadChunk = 1u << 20;

// ---- writing

class TextOut {
public:
    // The spare 4096 bytes beyond FlushAt let a line that crosses the threshold usually fit
    // without the string reallocating.
    explicit TextOut(QIODevice& out) : m_out(out) { m_buf.reserve(FlushAt + 4096); }

    TextOut& raw(std::string_view s) {
        m_buf.append(s);
        return *this;
    }
    TextOut& sp() {
        m_buf.push_back(' ');
        return *this;
    }
    TextOut& num(std::int64_t v) {
        char c[24];
        // 24 characters hold any int64, which needs at most 20 with its sign. to_chars without a
        // format gives the shortest text that reads back to the same value.
        const auto r = std::to_chars(c, c + sizeof c, v);
        m_buf.append(c, static_cast<std::size_t>(r.ptr - c));
        return *this;
    }
    TextOut& num(double v) {
        char c[32];
        const auto r = std::to_chars(c, c + sizeof c, v);
        m_buf.append(c, static_cast<std::size_t>(r.ptr - c));
        return *this;
    }
    TextOut& num(float v) {
        char c[24];
        const auto r = std::to_chars(c, c + sizeof c, v);
        m_buf.append(c, static_cast<std::size_t>(r.ptr - c));
        return *this;
    }
    // Writes '#' and six uppercase hex digits, taking nibbles from bit 20 down to bit 0: 0x00FF80
    // becomes #00FF80. Bits above 23 are not written.
    TextOut& colour(std::uint32_t rgb) {
        static const char hex[] = "0123456789ABCDEF";
        m_buf.push_back('#');
        for (int shift = 20; shift >= 0; shift -= 4)
            m_buf.push_back(hex[(rgb >> shift) & 0xF]);
        return *this;
    }
    TextOut& time(const OscWallClock& t) {
        return raw(t.toDateTime().toString(Qt::ISODateWithMs).toStdString());
    }
    // A quoted text: backslash, quote, CR and LF escaped.
    TextOut& quoted(const QString& s) {
        // Escaping works on UTF-8 bytes; the bytes of multi-byte characters are all 0x80 or above,
        // so they never match the four escaped ASCII bytes and pass through unchanged.
        const QByteArray u = s.toUtf8();
        m_buf.push_back('"');
        for (char c : u) {
            switch (c) {
            case '\\':
                m_buf.append("\\\\");
                break;
            case '"':
                m_buf.append("\\\"");
                break;
            case '\n':
                m_buf.append("\\n");
                break;
            case '\r':
                m_buf.append("\\r");
                break;
            default:
                m_buf.push_back(c);
            }
        }
        m_buf.push_back('"');
        return *this;
    }
    // A quoted text that must stay within the format's limit; `what` names it in the error.
    TextOut& text(const QString& s, const QString& what) {
        // Only the first oversized text is reported. The text is still written, but once an error
        // is stored every flush writes nothing, so the save ends with that message.
        if (static_cast<std::size_t>(s.toUtf8().size()) > MaxText && m_error.isEmpty())
            m_error = Text::tr("%1 is longer than %2 bytes").arg(what).arg(MaxText);
        return quoted(s);
    }
    std::int64_t lines() const { return m_lines; }
    // Counts every line written; writeText puts this count into the closing end line. Flushing
    // happens only here and at the very end, so each write to the device ends on a line boundary.
    void line() {
        ++m_lines;
        m_buf.push_back('\n');
        if (m_buf.size() >= FlushAt)
            flush();
    }
    // Loops because a device may accept fewer bytes than asked. A return of 0 or less counts as
    // failure, and the device's error string, or a generic message when it has none, is kept.
    bool flush() {
        if (!m_error.isEmpty())
            return false;
        std::size_t done = 0;
        while (done < m_buf.size()) {
            const qint64 n =
                m_out.write(m_buf.data() + done, static_cast<qint64>(m_buf.size() - done));
            if (n <= 0) {
                m_error = m_out.errorString();
                if (m_error.isEmpty())
                    m_error = Text::tr("the write failed");
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        m_buf.clear();
        return true;
    }
    const QString& error() const { return m_error; }

private:
    QIODevice& m_out;
    std::string m_buf;
    QString m_error;
    std::int64_t m_lines = 0;
};

const char* axisName(OscAxis a) {
    return a == OscAxis::Left ? "left" : "custom";
}

// ---- reading

class LineReader {
public:
    explicit LineReader(QIODevice& in) : m_in(in) {}

    enum Status { Line, End, TooLong, Failed };
    // Returns the next line without its LF and any CR before it. The final line is returned even
    // without an LF. Returns End once everything is taken, TooLong when more than MaxTextLine
    // bytes pile up with no LF, and Failed on a read error. The view is valid only until the next
    // call.
    Status next(std::string_view& line) {
        for (;;) {
            const std::size_t nl = m_buf.find('\n', m_pos);
            if (nl != std::string::npos) {
                return take(line, nl - m_pos, nl + 1);
            }
            if (m_buf.size() - m_pos > MaxTextLine)
                return TooLong;
            if (m_eof) {
                if (m_pos < m_buf.size())
                    return take(line, m_buf.size() - m_pos, m_buf.size());
                return End;
            }
            // Consumed bytes are dropped before each read, so the buffer holds at most one partial
            // line plus one chunk.
            m_buf.erase(0, m_pos);
            m_pos = 0;
            const std::size_t old = m_buf.size();
            m_buf.resize(old + ReadChunk);
            const qint64 n = m_in.read(m_buf.data() + old, static_cast<qint64>(ReadChunk));
            if (n < 0) {
                m_buf.resize(old);
                return Failed;
            }
            m_buf.resize(old + static_cast<std::size_t>(n));
            // A read of 0 bytes counts as end of input; the next pass of the loop hands out any
            // unterminated tail.
            if (n == 0)
                m_eof = true;
        }
    }
    std::int64_t lineNo() const { return m_lineNo; }
    // Bytes not read yet (0 when the device cannot say).
    std::size_t bytesLeft() const {
        const std::size_t buffered = m_buf.size() - m_pos;
        // For a sequential device only the buffered bytes are known. Otherwise the device's
        // remaining size is added, clamped at zero.
        if (m_in.isSequential())
            return buffered;
        return buffered + static_cast<std::size_t>(std::max<qint64>(0, m_in.size() - m_in.pos()));
    }

private:
    // The view points into m_buf. next is one past the LF, or the buffer end for an unterminated
    // final line. Every line handed out is counted, empty ones included.
    Status take(std::string_view& line, std::size_t length, std::size_t next) {
        line = std::string_view(m_buf.data() + m_pos, length);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_pos = next;
        ++m_lineNo;
        return Line;
    }

    QIODevice& m_in;
    std::string m_buf;
    std::size_t m_pos = 0;
    bool m_eof = false;
    std::int64_t m_lineNo = 0;
};

// Splits a line at blanks; a field in quotes may hold blanks and escapes.
class Fields {
public:
    // Runs of blanks count as one separator. An unquoted field ends at the next blank and keeps
    // any quotes inside it as they are: a b"c gives the fields a and b"c.
    explicit Fields(std::string_view line) {
        std::size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            if (line[i] == '"') {
                std::string s;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    const char c = line[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    if (c == '\\' && i < line.size()) {
                        const char e = line[i++];
                        s.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e);
                    } else {
                        s.push_back(c);
                    }
                }
                // An unclosed quote still yields its field, but ok() turns false and readText
                // stops at that line.
                if (!closed)
                    m_ok = false;
                m_fields.push_back(std::move(s));
                continue;
            }
            const std::size_t end = std::min(line.find(' ', i), line.size());
            m_fields.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    bool ok() const { return m_ok; }
    std::size_t size() const { return m_fields.size(); }
    const std::string& operator[](std::size_t i) const { return m_fields[i]; }

private:
    std::vector<std::string> m_fields;
    bool m_ok = true;
};

// Succeeds only when the whole text is the number. from_chars accepts no leading blank or '+', and
// trailing characters such as the x in 12x fail the end check.
template <typename T> bool parse(std::string_view s, T& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseFinite(std::string_view s, double& v) {
    return parse(s, v) && std::isfinite(v);
}

bool parseColour(std::string_view s, std::uint32_t& rgb) {
    if (s.size() != 7 || s[0] != '#')
        return false;
    // Exactly six hex digits in either case must follow '#', so the value never exceeds 0xFFFFFF.
    const auto r = std::from_chars(s.data() + 1, s.data() + 7, rgb, 16);
    return r.ec == std::errc() && r.ptr == s.data() + 7;
}

bool parseTime(const std::string& s, OscWallClock& t) {
    // Uses the same ISO form with milliseconds that TextOut::time writes; a date that does not
    // parse refuses the line.
    const QDateTime d = QDateTime::fromString(QString::fromStdString(s), Qt::ISODateWithMs);
    if (!d.isValid())
        return false;
    t = OscWallClock::from(d);
    return true;
}

// "+N": the number of lines that belong to the line before them.
bool parseFollowing(std::string_view s, std::uint64_t& n) {
    // The '+' is required and at least one digit must follow it: +12 gives 12, while 12 or a lone
    // + fail.
    return s.size() > 1 && s[0] == '+' && parse(s.substr(1), n);
}

} // namespace

namespace OscFileParts {

// Writes the recording as seen through snap: header, info, axes, stream starts, each series with
// its point sections and breaks, marks, event marks, the note, and the end line. Returns an empty
// string on success, otherwise the first error, whether an over-long text or a failed write.
QString writeText(const OscRecording& rec, QIODevice& out, const OscSaveInfo& info,
                  const OscSnapshot& snap) {
    TextOut t(out);
    t.raw(TextPrefix).num(std::int64_t(Major)).raw(".").num(std::int64_t(Minor)).line();
    // An unset save time is replaced by the current time.
    const QDateTime saved = info.saved.isValid() ? info.saved : QDateTime::currentDateTime();
    t.raw("info").sp().time(OscWallClock::from(saved)).sp().num(std::int64_t(info.module)).line();
    const auto [timeMin, timeMax] = rec.timeRange();
    t.raw("axes");
    // Both value scales are written with minimum 0; the reader requires each maximum to be
    // strictly above its minimum.
    for (double v : {timeMin, timeMax, 0.0, double(rec.leftMax()), 0.0, double(rec.customMax())})
        t.sp().num(v);
    t.line();
    for (const auto& s : rec.streamStarts(snap))
        t.raw("stream").sp().num(s.x).sp().time(s.wall).line();
    const auto series = rec.series(snap);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const OscSeries& s = *series[i];
        const auto id = static_cast<std::int64_t>(i + 1);
        // Only the point count frozen in snap is written; points beyond it in the store are left
        // out.
        const std::size_t n = snap.points[i];
        const OscSeriesMeta& meta = s.meta();
        t.raw("series").sp().num(id).sp().raw(axisName(s.axis())).sp().colour(s.colour());
        t.sp().num(std::int64_t(s.isActive() ? 1 : 0)).sp().num(std::int64_t(s.lineWidth()));
        t.sp().text(s.title(), Text::tr("the title of series %1").arg(id));
        t.sp().num(std::int64_t(meta.twoLevel ? 1 : 0)).sp().num(meta.baseLevel);
        t.sp().text(meta.unit, Text::tr("the unit of series %1").arg(id)).line();
        // One points section per stretch between two breaks, each break in its place.
        const PointStore& p = s.points();
        // Walks the n points stretch by stretch. Breaks at indices 3 and 7 of 10 points give
        // sections 0..3, 3..7 and 7..10, with a break line after each of the first two. A break at
        // the same index as the one before makes an empty stretch, whose section is skipped.
        const std::size_t breaks = p.breakCount(n);
        std::size_t from = 0;
        for (std::size_t b = 0; b <= breaks; ++b) {
            const std::size_t to = b < breaks ? p.breakAt(b).index : n;
            // An empty series still writes one section counting +0; any other empty stretch writes
            // only its break line.
            if (to > from || (b == 0 && n == 0)) {
                t.raw("points").sp().num(id).sp().raw("+");
                t.num(static_cast<std::int64_t>(to - from)).line();
                p.forEachFrom(
                    from, [&t](std::int64_t x, float y) { t.num(x).sp().num(y).line(); }, to);
            }
            if (b < breaks) {
                t.raw("break").sp().num(id).sp().num(static_cast<std::int64_t>(to));
                t.sp().num(p.breakAt(b).x).line();
            }
            from = to;
        }
    }
    for (const auto& m : rec.endMarks(snap))
        t.raw("mark").sp().num(m.x).sp().colour(m.rgb).sp().num(std::int64_t(m.width)).line();
    for (const auto& m : rec.eventMarks(snap))
        t.raw("event").sp().num(std::int64_t(m.number)).sp().num(m.x).line();
    if (const auto n = rec.note()) {
        t.raw("note").sp().raw(n->kind == OscNote::Kind::Measurement ? "measurement" : "axis");
        t.sp().num(std::int64_t(n->left)).sp().num(std::int64_t(n->top));
        for (double v : {n->x1, n->y1, n->x2, n->y2})
            t.sp().num(v);
        t.sp().text(n->text, Text::tr("the note")).line();
    }
    // The end counts the lines before it: a file missing some is noticed.
    t.raw("end").sp().num(t.lines()).line();
    // The result is not checked here; any failure is already held in error().
    t.flush();
    return t.error();
}

// Parses line by line into doc; each file series id only locates its entry in doc.series. Every
// problem stops the loop. The result is then a failure with doc reset or, with keepValidPrefix, a
// result marked cutShort with doc holding what came before the problem. Errors in the first line
// always fail.
OscFileResult readText(QIODevice& in, OscDocument& doc, const QString& name,
                       const OscLoadOptions& options) {
    LineReader lines(in);
    std::string_view line;
    QString problem;
    bool cut = false;
    bool ended = false;
    std::unordered_map<std::uint64_t, std::size_t> ids;
    // Points go into their store a batch at a time, the fast way.
    constexpr std::size_t BatchPoints = 4096;
    std::vector<PointStore::Point> batch;
    batch.reserve(BatchPoints);
    // The message carries the line number of the offending line, as LineReader counted it.
    const auto bad = [&](const QString& what) {
        problem =
            Text::tr("\"%1\" is damaged at line %2: %3.").arg(name).arg(lines.lineNo()).arg(what);
    };
    // Reads the next line into line. On anything but a line it sets problem and returns false; cut
    // is set only when the input simply ran out.
    const auto readLine = [&]() -> bool {
        switch (lines.next(line)) {
        case LineReader::Line:
            return true;
        case LineReader::End:
            cut = true;
            problem = cutShort(name, Text::tr("it ends before its \"end\" line"));
            return false;
        case LineReader::TooLong:
            bad(Text::tr("the line is too long"));
            return false;
        case LineReader::Failed:
            problem = unreadable(name, in.errorString());
            return false;
        }
        return false;
    };

    if (readLine()) {
        const std::string_view prefix(TextPrefix);
        int major = 0;
        int minor = 0;
        // The version is whatever follows the prefix, so a prefix followed by 1.2 gives major 1
        // and minor 2. A newer major is refused; a newer minor of a known major is accepted.
        const std::string_view version = line.substr(std::min(prefix.size(), line.size()));
        const std::size_t dot = version.find('.');
        if (line.substr(0, prefix.size()) != prefix || dot == std::string_view::npos ||
            !parse(version.substr(0, dot), major) || !parse(version.substr(dot + 1), minor) ||
            major < 1) {
            problem = notOurs(name);
        } else if (major > Major) {
            problem = newer(name, major, minor);
        } else {
            doc.formatMinor = minor;
        }
    }
    // Errors in the first line are never a torn tail.
    if (!problem.isEmpty()) {
        doc = OscDocument();
        OscFileResult r;
        r.ok = false;
        r.error = cut ? notOurs(name) : problem;
        return r;
    }

    // Each pass handles one line by its first field. Every failed check sets problem and breaks
    // out.
    while (problem.isEmpty() && readLine()) {
        const Fields f(line);
        if (!f.ok()) {
            bad(Text::tr("a quoted text is not closed"));
            break;
        }
        if (f.size() == 0)
            continue;
        const std::string& key = f[0];
        if (key == "end") {
            // Since 1.1 the end counts the lines before it.
            std::int64_t before = 0;
            const std::int64_t read = lines.lineNo() - 1;
            if (f.size() >= 2 && (!parse(f[1], before) || before != read)) {
                bad(Text::tr("%1 lines come before its end, which counts %2: a part of it "
                             "is missing")
                        .arg(read)
                        .arg(QString::fromStdString(f[1])));
                break;
            }
            ended = true;
            break;
        }
        // Lines begin with a word; a bare number is a point beyond what its section counts.
        if (std::isdigit(static_cast<unsigned char>(key[0])) || key[0] == '-' || key[0] == '+') {
            bad(Text::tr("a point outside the points its section counts"));
            break;
        }
        if (key == "info" && f.size() >= 3) {
            OscWallClock t;
            int module = 0;
            // Module numbers outside 0..255 are refused.
            if (!parseTime(f[1], t) || !parse(f[2], module) || module < 0 || module > 255) {
                bad(Text::tr("the information line is not readable"));
                break;
            }
            doc.saved = t;
            doc.module = module;
        } else if (key == "axes" && f.size() >= 7) {
            OscAxes a;
            bool ok = true;
            double* v[] = {&a.timeMin, &a.timeMax,   &a.leftMin,
                           &a.leftMax, &a.customMin, &a.customMax};
            for (std::size_t i = 0; i < 6; ++i)
                ok = ok && parseFinite(f[i + 1], *v[i]);
            // Each range needs its maximum strictly above its minimum, so 5 followed by 5 fails as
            // empty.
            if (!ok || !(a.timeMax > a.timeMin) || !(a.leftMax > a.leftMin) ||
                !(a.customMax > a.customMin)) {
                bad(Text::tr("an axis range is empty or not a number"));
                break;
            }
            doc.axes = a;
        } else if (key == "stream" && f.size() >= 3) {
            OscStreamStart s;
            if (!parse(f[1], s.x) || !parseTime(f[2], s.wall)) {
                bad(Text::tr("the stream start is not readable"));
                break;
            }
            if (doc.streams.size() >= MaxMarks) {
                bad(Text::tr("too many stream starts"));
                break;
            }
            doc.streams.push_back(s);
        } else if (key == "series" && f.size() >= 7) {
            std::uint64_t id = 0;
            std::uint32_t rgb = 0;
            int visible = 0;
            int width = 0;
            if (!parse(f[1], id) || (f[2] != "left" && f[2] != "custom") ||
                !parseColour(f[3], rgb) || !parse(f[4], visible) || !parse(f[5], width) ||
                width < 1 || width > OscSeries::MaxLineWidth) {
                bad(Text::tr("the series definition is not readable"));
                break;
            }
            // A repeated series id updates the same entry instead of adding another, so MaxSeries
            // limits only distinct ids.
            auto it = ids.find(id);
            if (it == ids.end()) {
                if (doc.series.size() >= MaxSeries) {
                    bad(Text::tr("more than %1 series").arg(MaxSeries));
                    break;
                }
                it = ids.emplace(id, doc.series.size()).first;
                doc.series.emplace_back();
            }
            OscDocument::Series& s = doc.series[it->second];
            s.axis = f[2] == "left" ? OscAxis::Left : OscAxis::Custom;
            s.rgb = rgb;
            s.visible = visible != 0;
            s.lineWidth = width;
            // Lengths are measured on the unescaped bytes, as the writer measured them.
            if (f[6].size() > MaxText || (f.size() >= 10 && f[9].size() > MaxText)) {
                bad(Text::tr("a series' title or unit is longer than %1 bytes").arg(MaxText));
                break;
            }
            s.title = QString::fromStdString(f[6]);
            // Lines with ten or more fields carry the two-level flag, base level and unit; shorter
            // ones leave the meta values as they were.
            if (f.size() >= 10) {
                int twoLevel = 0;
                double base = 0.0;
                if (!parse(f[7], twoLevel) || !parseFinite(f[8], base) || std::abs(base) > 1e9) {
                    bad(Text::tr("the series definition is not readable"));
                    break;
                }
                s.meta.twoLevel = twoLevel != 0;
                s.meta.baseLevel = base;
                s.meta.unit = QString::fromStdString(f[9]);
            }
        } else if (key == "break" && f.size() >= 4) {
            std::uint64_t id = 0;
            std::uint64_t index = 0;
            std::int64_t x = 0;
            if (!parse(f[1], id) || !parse(f[2], index) || !parse(f[3], x)) {
                bad(Text::tr("the break is not readable"));
                break;
            }
            const auto it = ids.find(id);
            if (it == ids.end()) {
                bad(Text::tr("a break of series %1, which is not defined before it").arg(id));
                break;
            }
            PointStore& store = doc.series[it->second].points;
            // A break must sit exactly at the number of points read so far for its series, which
            // is where the writer places it, right after the section before it.
            if (index != store.appended()) {
                bad(Text::tr("a break of series %1 comes after %2 of its points, but %3 "
                             "were read")
                        .arg(id)
                        .arg(index)
                        .arg(store.appended()));
                break;
            }
            store.addBreak(x);
        } else if (key == "points" && f.size() >= 3) {
            std::uint64_t id = 0;
            std::uint64_t count = 0;
            if (!parse(f[1], id) || !parseFollowing(f[2], count)) {
                bad(Text::tr("the points line is not readable"));
                break;
            }
            const auto it = ids.find(id);
            if (it == ids.end()) {
                bad(Text::tr("points of series %1, which is not defined before them").arg(id));
                break;
            }
            PointStore& store = doc.series[it->second].points;
            // Room for the points the section counts, as far as the bytes left can hold them
            // (a point takes four at least).
            store.reserve(
                static_cast<std::size_t>(std::min<std::uint64_t>(count, lines.bytesLeft() / 4)));
            batch.clear();
            // Reads exactly count lines. If the input ends early, readLine sets problem and the
            // loop stops.
            for (std::uint64_t i = 0; i < count && readLine(); ++i) {
                const std::size_t sp = line.find(' ');
                std::int64_t x = 0;
                float y = 0.0f;
                if (sp == std::string_view::npos || !parse(line.substr(0, sp), x) ||
                    !parse(line.substr(sp + 1), y) || !std::isfinite(y)) {
                    bad(Text::tr("a point is not readable"));
                    break;
                }
                batch.push_back({x, y});
                if (batch.size() == BatchPoints) {
                    store.append(batch.data(), batch.size());
                    batch.clear();
                }
            }
            // Appends the last partial batch, even when the loop stopped on a bad point, so the
            // store keeps every point read before it.
            store.append(batch.data(), batch.size());
        } else if (key == "mark" && f.size() >= 4) {
            OscRecording::EndMark m;
            if (!parse(f[1], m.x) || !parseColour(f[2], m.rgb) || !parse(f[3], m.width) ||
                m.width < 1 || m.width > 100) {
                bad(Text::tr("the mark is not readable"));
                break;
            }
            if (doc.marks.size() >= MaxMarks) {
                bad(Text::tr("too many marks"));
                break;
            }
            doc.marks.push_back(m);
        } else if (key == "event" && f.size() >= 3) {
            OscRecording::EventMark m;
            if (!parse(f[1], m.number) || !parse(f[2], m.x) || m.number < 1) {
                bad(Text::tr("the event mark is not readable"));
                break;
            }
            if (doc.eventMarks.size() >= MaxMarks) {
                bad(Text::tr("too many event marks"));
                break;
            }
            doc.eventMarks.push_back(m);
        } else if (key == "note" && f.size() >= 9) {
            OscNote n;
            bool ok = f[1] == "measurement" || f[1] == "axis";
            // Any word other than measurement maps to AxisClick, but ok has already refused words
            // other than the two.
            n.kind = f[1] == "measurement" ? OscNote::Kind::Measurement : OscNote::Kind::AxisClick;
            ok = ok && parse(f[2], n.left) && parse(f[3], n.top);
            double* v[] = {&n.x1, &n.y1, &n.x2, &n.y2};
            for (std::size_t i = 0; i < 4; ++i)
                ok = ok && parseFinite(f[i + 4], *v[i]);
            if (!ok) {
                bad(Text::tr("the note is not readable"));
                break;
            }
            if (f[8].size() > MaxText) {
                bad(Text::tr("the note is longer than %1 bytes").arg(MaxText));
                break;
            }
            n.text = QString::fromStdString(f[8]);
            doc.note = n;
        } else if (key == "info" || key == "axes" || key == "stream" || key == "series" ||
                   key == "points" || key == "mark" || key == "note" || key == "event" ||
                   key == "break") {
            bad(Text::tr("\"%1\" lacks fields").arg(QString::fromStdString(key)));
            break;
        } else {
            // A line of a later version: skipped, with the lines that belong to it.
            std::uint64_t following = 0;
            // An unknown word is skipped. If its last field is +N, the next N lines are skipped
            // with it, so word a b +2 skips two more lines. Without +N only the line itself is
            // skipped.
            if (f.size() > 1 && parseFollowing(f[f.size() - 1], following))
                for (std::uint64_t i = 0; i < following && readLine(); ++i) {
                }
        }
    }
    // Leaving the loop with no end line and no other problem means the input ran out.
    if (problem.isEmpty() && !ended) {
        cut = true;
        problem = cutShort(name, Text::tr("it ends before its \"end\" line"));
    }
    OscFileResult r;
    if (problem.isEmpty())
        return r;
    // With keepValidPrefix, doc keeps everything read up to the problem, and the error travels
    // alongside the usable result.
    if (options.keepValidPrefix) {
        r.cutShort = true;
        r.error = problem;
        return r;
    }
    // Otherwise nothing partial survives, and doc is reset.
    doc = OscDocument();
    r.ok = false;
    r.error = problem;
    return r;
}

} // namespace OscFileParts
