#include "recording/file.h"

#include "protocol/atomic_file_writer.h"
#include "recording/block_writer.h"
#include "recording/byte_reader.h"
#include "recording/file_format.h"
#include "recording/file_parts.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <unordered_map>

using namespace OscFormat;

namespace OscFileParts {

QString notOurs(const QString& name) {
    return QStringLiteral("\"%1\" is not an oscillogram file.").arg(name);
}

QString newer(const QString& name, int major, int minor) {
    return QStringLiteral("\"%1\" was written by a newer version of the program (file format "
                          "%2.%3); this version reads format %4.x.")
        .arg(name)
        .arg(major)
        .arg(minor)
        .arg(Major);
}

QString damaged(const QString& name, std::int64_t at, const QString& what) {
    return QStringLiteral("\"%1\" is damaged at byte %2: %3.").arg(name).arg(at).arg(what);
}

QString cutShort(const QString& name, const QString& what) {
    return QStringLiteral("\"%1\" is cut short: %2.").arg(name, what);
}

QString unreadable(const QString& name, const QString& why) {
    return QStringLiteral("\"%1\" cannot be read: %2.").arg(name, why);
}

} // namespace OscFileParts

using namespace OscFileParts;

namespace {

OscFileResult failure(const QString& error) {
    OscFileResult r;
    r.ok = false;
    r.error = error;
    return r;
}

// One block's payload, read; what is wrong with it, when something is.
class BinaryLoader {
public:
    BinaryLoader(OscDocument& doc, const QString& name) : m_doc(doc), m_name(name) {}

    // Takes one block; an empty string when it is sound.
    QString take(BlockType type, const char* data, std::size_t size) {
        OscBytes::Reader r(data, size);
        switch (type) {
        case BlockType::Info:
            return info(r);
        case BlockType::Axes:
            return axes(r);
        case BlockType::Series:
            return series(r);
        case BlockType::Points:
            return points(r);
        case BlockType::EndMark:
            return endMark(r);
        case BlockType::StreamStart:
            return streamStart(r);
        case BlockType::Note:
            return note(r);
        case BlockType::EventMark:
            return eventMark(r);
        case BlockType::End:
            m_endSeen = true;
            return {};
        }
        return {}; // a block of a later version: skipped
    }

    bool closedExpected() const { return m_closed; }
    bool endSeen() const { return m_endSeen; }

private:
    QString info(OscBytes::Reader& r) {
        OscWallClock saved;
        saved.epochMs = r.i64();
        saved.utcOffsetSec = r.i32();
        const int module = r.u8();
        const std::uint8_t flags = r.u8();
        if (!r.ok())
            return QStringLiteral("its information block is incomplete");
        if (!validOffset(saved.utcOffsetSec))
            return QStringLiteral("its time of saving is no valid time");
        m_doc.saved = saved;
        m_doc.module = module;
        m_closed = flags & InfoClosed;
        return {};
    }

    QString axes(OscBytes::Reader& r) {
        OscAxes a;
        for (double* v :
             {&a.timeMin, &a.timeMax, &a.leftMin, &a.leftMax, &a.customMin, &a.customMax})
            *v = r.f64();
        if (!r.ok())
            return QStringLiteral("its axes block is incomplete");
        if (!validAxes(a))
            return QStringLiteral("an axis range is empty or not a number");
        m_doc.axes = a;
        return {};
    }

    QString series(OscBytes::Reader& r) {
        const std::uint32_t id = r.u32();
        const std::uint32_t rgb = r.u32();
        const std::uint8_t axis = r.u8();
        const std::uint8_t visible = r.u8();
        const std::uint16_t length = r.u16();
        const char* title = r.bytes(length);
        const int width = r.u8();
        if (!r.ok())
            return QStringLiteral("a series definition is incomplete");
        if (width < 1 || width > OscSeries::MaxLineWidth)
            return QStringLiteral("a series' line is %1 pixels wide").arg(width);
        if (axis > static_cast<std::uint8_t>(AxisCode::Custom))
            return QStringLiteral("a series names an axis that does not exist");
        auto it = m_ids.find(id);
        if (it == m_ids.end()) {
            if (m_doc.series.size() >= MaxSeries)
                return QStringLiteral("it holds more than %1 series").arg(MaxSeries);
            it = m_ids.emplace(id, m_doc.series.size()).first;
            m_doc.series.emplace_back();
        }
        OscDocument::Series& s = m_doc.series[it->second];
        s.title = QString::fromUtf8(title, length);
        s.rgb = rgb & 0xFFFFFF;
        s.axis =
            axis == static_cast<std::uint8_t>(AxisCode::Left) ? OscAxis::Left : OscAxis::Custom;
        s.visible = visible != 0;
        s.lineWidth = width;
        return {};
    }

    QString points(OscBytes::Reader& r) {
        const std::uint32_t id = r.u32();
        const std::uint32_t count = r.u32();
        if (!r.ok())
            return QStringLiteral("a points block is incomplete");
        const auto it = m_ids.find(id);
        if (it == m_ids.end())
            return QStringLiteral("points of series %1, which is not defined before them").arg(id);
        if (count > r.left() / MinPointBytes)
            return QStringLiteral("a points block counts more points than it holds");
        PointStore& store = m_doc.series[it->second].points;
        std::uint64_t x = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            x += static_cast<std::uint64_t>(OscBytes::unzigzag(r.varint()));
            const float y = r.f32();
            if (!r.ok())
                break;
            if (!std::isfinite(y))
                return QStringLiteral("a point's value is not a number");
            store.append(static_cast<std::int64_t>(x), y);
        }
        if (!r.ok() || !r.atEnd())
            return QStringLiteral("a points block does not hold the points it counts");
        return {};
    }

    QString endMark(OscBytes::Reader& r) {
        OscRecording::EndMark m;
        m.x = r.i64();
        m.rgb = r.u32() & 0xFFFFFF;
        const std::uint32_t width = r.u32();
        if (!r.ok())
            return QStringLiteral("a mark is incomplete");
        if (width < 1 || width > 100)
            return QStringLiteral("a mark is %1 pixels wide").arg(width);
        if (m_doc.marks.size() >= MaxMarks)
            return QStringLiteral("it holds more than %1 marks").arg(MaxMarks);
        m.width = static_cast<int>(width);
        m_doc.marks.push_back(m);
        return {};
    }

    QString eventMark(OscBytes::Reader& r) {
        OscRecording::EventMark m;
        m.number = r.i32();
        m.x = r.i64();
        if (!r.ok())
            return QStringLiteral("an event mark is incomplete");
        if (m.number < 1)
            return QStringLiteral("an event mark is numbered %1").arg(m.number);
        if (m_doc.eventMarks.size() >= MaxMarks)
            return QStringLiteral("it holds more than %1 event marks").arg(MaxMarks);
        m_doc.eventMarks.push_back(m);
        return {};
    }

    QString streamStart(OscBytes::Reader& r) {
        OscStreamStart s;
        s.x = r.i64();
        s.wall.epochMs = r.i64();
        s.wall.utcOffsetSec = r.i32();
        if (!r.ok())
            return QStringLiteral("a stream start is incomplete");
        if (!validOffset(s.wall.utcOffsetSec))
            return QStringLiteral("a stream start is no valid time");
        if (m_doc.streams.size() >= MaxMarks)
            return QStringLiteral("it holds more than %1 stream starts").arg(MaxMarks);
        m_doc.streams.push_back(s);
        return {};
    }

    QString note(OscBytes::Reader& r) {
        OscNote n;
        const std::uint8_t kind = r.u8();
        n.left = r.i32();
        n.top = r.i32();
        for (double* v : {&n.x1, &n.y1, &n.x2, &n.y2})
            *v = r.f64();
        const std::uint16_t length = r.u16();
        const char* text = r.bytes(length);
        if (!r.ok())
            return QStringLiteral("the note is incomplete");
        if (kind != static_cast<std::uint8_t>(OscNote::Kind::AxisClick) &&
            kind != static_cast<std::uint8_t>(OscNote::Kind::Measurement))
            return QStringLiteral("the note is of no known kind");
        if (!std::isfinite(n.x1) || !std::isfinite(n.y1) || !std::isfinite(n.x2) ||
            !std::isfinite(n.y2))
            return QStringLiteral("the note's line is not a number");
        n.kind = static_cast<OscNote::Kind>(kind);
        n.text = QString::fromUtf8(text, length);
        m_doc.note = n;
        return {};
    }

public:
    static bool validOffset(std::int32_t s) { return s >= -18 * 3600 && s <= 18 * 3600; }
    static bool validAxes(const OscAxes& a) {
        const auto range = [](double lo, double hi) {
            return std::isfinite(lo) && std::isfinite(hi) && hi > lo;
        };
        return range(a.timeMin, a.timeMax) && range(a.leftMin, a.leftMax) &&
               range(a.customMin, a.customMax);
    }

private:
    OscDocument& m_doc;
    QString m_name;
    std::unordered_map<std::uint32_t, std::size_t> m_ids;
    bool m_closed = false;
    bool m_endSeen = false;
};

bool readExactly(QIODevice& in, char* to, qint64 n) {
    qint64 done = 0;
    while (done < n) {
        const qint64 got = in.read(to + done, n - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

namespace OscFileParts {

OscFileResult readBinary(QIODevice& in, OscDocument& doc, const QString& name,
                         const OscLoadOptions& options) {
    const qint64 size = in.size();
    char header[HeaderSize];
    if (size < static_cast<qint64>(HeaderSize) || !readExactly(in, header, HeaderSize))
        return failure(cutShort(name, QStringLiteral("its header is incomplete")));
    OscBytes::Reader h(header + Magic.size(), 8);
    const int major = h.u16();
    const int minor = h.u16();
    const std::uint32_t crc = h.u32();
    if (crc != crc32(header, 12))
        return failure(damaged(name, 0, QStringLiteral("its header's checksum does not match")));
    if (major > Major)
        return failure(newer(name, major, minor));
    if (major < 1)
        return failure(notOurs(name));

    BinaryLoader loader(doc, name);
    QByteArray payload;
    qint64 pos = HeaderSize;
    QString problem;
    bool cut = false;
    while (pos < size) {
        if (loader.endSeen())
            break; // nothing after the End block belongs to the file
        const qint64 remaining = size - pos;
        char head[8];
        if (remaining < static_cast<qint64>(BlockOverhead) || !readExactly(in, head, 8)) {
            cut = true;
            problem = QStringLiteral("it ends inside a block at byte %1").arg(pos);
            break;
        }
        OscBytes::Reader hr(head, 8);
        const std::uint32_t type = hr.u32();
        const std::uint32_t length = hr.u32();
        if (length > MaxBlockPayload) {
            problem = damaged(name, pos, QStringLiteral("a block claims %1 bytes").arg(length));
            break;
        }
        if (static_cast<qint64>(length) + static_cast<qint64>(BlockOverhead) > remaining) {
            cut = true;
            problem = QStringLiteral("it ends inside a block at byte %1").arg(pos);
            break;
        }
        payload.resize(static_cast<qsizetype>(length) + 4);
        if (!readExactly(in, payload.data(), payload.size())) {
            problem = unreadable(name, in.errorString());
            break;
        }
        std::uint32_t stored = 0;
        {
            OscBytes::Reader cr(payload.constData() + length, 4);
            stored = cr.u32();
        }
        const std::uint32_t actual = crc32(payload.constData(), length, crc32(head, 8));
        if (stored != actual) {
            problem = damaged(name, pos, QStringLiteral("a block's checksum does not match"));
            break;
        }
        if (pos == static_cast<qint64>(HeaderSize) &&
            type != static_cast<std::uint32_t>(BlockType::Info)) {
            problem =
                damaged(name, pos, QStringLiteral("it does not begin with its information block"));
            break;
        }
        const QString wrong =
            loader.take(static_cast<BlockType>(type), payload.constData(), length);
        if (!wrong.isEmpty()) {
            problem = damaged(name, pos, wrong);
            break;
        }
        pos += static_cast<qint64>(length) + static_cast<qint64>(BlockOverhead);
    }
    if (problem.isEmpty() && pos == static_cast<qint64>(HeaderSize)) {
        cut = true;
        problem = QStringLiteral("it ends after its header");
    }
    if (problem.isEmpty() && loader.closedExpected() && !loader.endSeen()) {
        cut = true;
        problem = QStringLiteral("its last part is missing");
    }
    if (problem.isEmpty()) {
        OscFileResult r;
        r.keptBytes = pos;
        return r;
    }
    if (options.keepValidPrefix) {
        OscFileResult r;
        r.cutShort = true;
        r.keptBytes = pos;
        r.error = cut ? cutShort(name, problem) : problem;
        return r;
    }
    doc = OscDocument();
    return failure(cut ? cutShort(name, problem) : problem);
}

} // namespace OscFileParts

OscSniff sniffOscillogram(const QByteArray& head) {
    const auto prefixOf = [&head](const char* sig, std::size_t n) {
        const std::size_t k = std::min<std::size_t>(n, static_cast<std::size_t>(head.size()));
        return k > 0 && std::memcmp(head.constData(), sig, k) == 0;
    };
    if (prefixOf(reinterpret_cast<const char*>(Magic.data()), Magic.size()))
        return OscSniff::Binary;
    if (prefixOf(TextPrefix, sizeof(TextPrefix) - 1))
        return OscSniff::Text;
    return OscSniff::Unknown;
}

OscFileResult readOscillogram(QIODevice& in, OscDocument& doc, const QString& name,
                              const OscLoadOptions& options) {
    doc = OscDocument();
    const QByteArray head = in.peek(64);
    if (head.isEmpty()) {
        if (in.size() == 0 && in.atEnd())
            return failure(QStringLiteral("\"%1\" is empty.").arg(name));
        return failure(unreadable(name, in.errorString()));
    }
    switch (sniffOscillogram(head)) {
    case OscSniff::Binary:
        return readBinary(in, doc, name, options);
    case OscSniff::Text:
        return readText(in, doc, name, options);
    case OscSniff::Unknown:
        break;
    }
    return failure(notOurs(name));
}

OscFileResult loadOscillogram(const QString& path, OscDocument& doc,
                              const OscLoadOptions& options) {
    doc = OscDocument();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failure(unreadable(path, f.errorString()));
    return readOscillogram(f, doc, path, options);
}

namespace {

// Writes the whole file; the device's error, or an empty string.
QString writeBody(const OscRecording& rec, QIODevice& out, OscEncoding encoding,
                  const OscSaveInfo& info) {
    if (encoding == OscEncoding::Text)
        return writeText(rec, out, info);
    const QDateTime saved = info.saved.isValid() ? info.saved : QDateTime::currentDateTime();
    OscBlockWriter w(out);
    w.writeHeader();
    w.writeInfo(OscWallClock::from(saved), info.module, true);
    w.writeRecording(rec);
    w.writeEnd();
    return w.flush() ? QString() : w.errorString();
}

} // namespace

OscFileResult writeOscillogram(const OscRecording& rec, QIODevice& out, OscEncoding encoding,
                               const OscSaveInfo& info, const QString& name) {
    const QString error = writeBody(rec, out, encoding, info);
    if (error.isEmpty())
        return {};
    return failure(QStringLiteral("Cannot save \"%1\": %2").arg(name, error));
}

OscFileResult saveOscillogram(const OscRecording& rec, const QString& path, OscEncoding encoding,
                              const OscSaveInfo& info) {
    AtomicFileWriter out(path);
    if (!out.open())
        return failure(out.errorString());
    const QString error = writeBody(rec, out.device(), encoding, info);
    if (!error.isEmpty()) {
        out.abandon(error);
        return failure(out.errorString());
    }
    if (!out.commit())
        return failure(out.errorString());
    return {};
}
