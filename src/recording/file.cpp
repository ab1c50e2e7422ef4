/*
 * Reads oscillogram files into an OscDocument and writes a recording back out. Reading starts by
 * clearing the document, then peeks at the head to choose the binary or the text reader. The
 * binary reader checks the header and walks the blocks, handing most of them to BinaryLoader in
 * file order. Points and Break blocks of series already defined are queued per series and decoded
 * on several threads once the walk ends, and the earliest problem from either pass is reported.
 * Stores are then published, and files older than MinorWithBreaks get series meta from their
 * titles and breaks from their stream starts. Writing takes one snapshot and sends it through the
 * text writer or OscBlockWriter, directly or through an AtomicFileWriter.
 */
#include "recording/file.h"

#include "protocol/atomic_file_writer.h"
#include "recording/block_writer.h"
#include "recording/byte_reader.h"
#include "recording/file_format.h"
#include "recording/file_parts.h"
#include "recording/series_rule.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// The messages of this file are shown by the windows: translated.
struct Text {
    // Gives Text a static tr() under the context OscFile, so every message below is translated in
    // that one context.
    Q_DECLARE_TR_FUNCTIONS(OscFile)
};

} // namespace

using namespace OscFormat;

namespace OscFileParts {

QString notOurs(const QString& name) {
    return Text::tr("\"%1\" is not an oscillogram file.").arg(name);
}

// Major is the only major version this build reads, so the message names it as the format it
// reads.
QString newer(const QString& name, int major, int minor) {
    return Text::tr("\"%1\" was written by a newer version of the program (file format "
                    "%2.%3); this version reads format %4.x.")
        .arg(name)
        .arg(major)
        .arg(minor)
        .arg(Major);
}

// `at` is the byte offset of the block where the problem was met, counted from the start of the
// file.
QString damaged(const QString& name, std::int64_t at, const QString& what) {
    return Text::tr("\"%1\" is damaged at byte %2: %3.").arg(name).arg(at).arg(what);
}

QString cutShort(const QString& name, const QString& what) {
    return Text::tr("\"%1\" is cut short: %2.").arg(name, what);
}

QString unreadable(const QString& name, const QString& why) {
    return Text::tr("\"%1\" cannot be read: %2.").arg(name, why);
}

} // namespace OscFileParts

using namespace OscFileParts;

namespace {

// Only ok and error are set; every other field keeps its default.
OscFileResult failure(const QString& error) {
    OscFileResult r;
    r.ok = false;
    r.error = error;
    return r;
}

// The points of a Points block after its series id (count, then the points) into `store`,
// all or none; `scratch` is the caller's, reused from block to block. What is wrong with
// the block, or an empty string.
QString decodePoints(const char* payload, std::size_t size, PointStore& store,
                     std::vector<PointStore::Point>& scratch) {
    OscBytes::Reader r(payload, size);
    // The count is the first field after the series id; the points follow it.
    const std::uint32_t count = r.u32();
    if (!r.ok())
        return Text::tr("a points block is incomplete");
    // Each point takes at least MinPointBytes, so a count larger than the remaining bytes could
    // hold is refused before resize; this keeps the scratch allocation bounded by the block's
    // size.
    if (count > r.left() / MinPointBytes)
        return Text::tr("a points block counts more points than it holds");
    scratch.resize(count);
    // The points are parsed by hand from just past the 4-byte count that the reader consumed.
    const auto* p = reinterpret_cast<const unsigned char*>(payload) + 4;
    const auto* end = reinterpret_cast<const unsigned char*>(payload) + size;
    QString notHeld = Text::tr("a points block does not hold the points it counts");
    // Each point's X is the previous X plus its signed step, starting from 0 in every block, so
    // the first step is the absolute X: steps 100 and 5 give X 100 and 105. The sum is unsigned,
    // so a negative step wraps around and subtracts.
    std::uint64_t x = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The step as a zigzag varint (at most ten bytes), then the value.
        std::uint64_t v = 0;
        // Seven bits per byte, lowest group first; a set high bit means another byte follows.
        for (int shift = 0;; shift += 7) {
            // A shift past 63 means the varint runs over ten bytes.
            if (p == end || shift > 63)
                return notHeld;
            const unsigned c = *p++;
            // At shift 63 only one bit still fits in 64 bits, so the tenth byte may be only 0 or
            // 1; anything larger, including a continuation bit, would lose bits.
            if (shift == 63 && c > 1)
                return notHeld;
            v |= static_cast<std::uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80))
                break;
        }
        x += static_cast<std::uint64_t>(OscBytes::unzigzag(v));
        if (end - p < 4)
            return notHeld;
        // The value is the four bytes of a float's bit pattern, least significant byte first.
        const std::uint32_t bits = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        p += 4;
        float y;
        std::memcpy(&y, &bits, 4);
        // NaN and infinity are refused.
        if (!std::isfinite(y))
            return Text::tr("a point's value is not a number");
        scratch[i] = {static_cast<std::int64_t>(x), y};
    }
    // Bytes left over after `count` points mean the count and the bytes disagree.
    if (p != end)
        return notHeld;
    // Nothing reaches the store until the whole block has decoded, so a bad block leaves the store
    // as it was.
    store.append(scratch.data(), count);
    return {};
}

// A Break block after its series id: the break goes into `store` where the file puts it.
QString decodeBreak(std::uint32_t id, const char* payload, std::size_t size, PointStore& store) {
    OscBytes::Reader r(payload, size);
    // The index is how many points of the series come before the break; x is the break's time.
    const std::uint64_t index = r.u64();
    const std::int64_t x = r.i64();
    if (!r.ok())
        return Text::tr("a break is incomplete");
    // The break must fall exactly where the file puts it: with index 40 and only 38 points
    // appended so far, the block is refused. This works in both passes because each series' blocks
    // are decoded in file order.
    if (index != store.appended())
        return Text::tr("a break of series %1 comes after %2 of its points, but %3 were read")
            .arg(id)
            .arg(index)
            .arg(store.appended());
    store.addBreak(x);
    return {};
}

// One block's payload, read; what is wrong with it, when something is.
class BinaryLoader {
public:
    // Fills `doc` as blocks are taken; the reference must outlive the loader.
    BinaryLoader(OscDocument& doc, const QString& name) : m_doc(doc), m_name(name) {}

    // Takes one block; an empty string when it is sound.
    QString take(BlockType type, const char* data, std::size_t size) {
        // The reader is bounded by the block's payload, so a read past its end shows up in ok()
        // rather than reaching the next block.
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
        case BlockType::Break:
            return lineBreak(r);
        case BlockType::End:
            // Set before the count is checked, so the caller's loop stops at this block whatever
            // the result.
            m_endSeen = true;
            return end(r);
        }
        // The caller still counts such a block, so the End block's count includes it.
        return {}; // a block of a later version: skipped
    }
    // Counts a block that was taken (the End block counts the blocks before it).
    void counted() { ++m_blocks; }

    // True when the Info block carried InfoClosed: the file was finished, so an End block must
    // come.
    bool closedExpected() const { return m_closed; }
    // The index in the document of series id, when it is defined.
    std::optional<std::size_t> seriesOf(std::uint32_t id) const {
        // Only ids defined by a Series block already taken are found; readBinary defers a bulk
        // block only when this succeeds.
        const auto it = m_ids.find(id);
        return it == m_ids.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }
    bool endSeen() const { return m_endSeen; }

private:
    QString info(OscBytes::Reader& r) {
        OscWallClock saved;
        // Layout: epoch milliseconds, UTC offset in seconds, module byte, flags byte.
        saved.epochMs = r.i64();
        saved.utcOffsetSec = r.i32();
        const int module = r.u8();
        const std::uint8_t flags = r.u8();
        // Every field is read first, then ok() is checked once for all of them.
        if (!r.ok())
            return Text::tr("its information block is incomplete");
        if (!validOffset(saved.utcOffsetSec))
            return Text::tr("its time of saving is no valid time");
        m_doc.saved = saved;
        m_doc.module = module;
        m_closed = flags & InfoClosed;
        return {};
    }

    QString axes(OscBytes::Reader& r) {
        OscAxes a;
        // Six doubles in the order of OscAxes' fields.
        for (double* v :
             {&a.timeMin, &a.timeMax, &a.leftMin, &a.leftMax, &a.customMin, &a.customMax})
            *v = r.f64();
        if (!r.ok())
            return Text::tr("its axes block is incomplete");
        if (!validAxes(a))
            return Text::tr("an axis range is empty or not a number");
        m_doc.axes = a;
        return {};
    }

    QString series(OscBytes::Reader& r) {
        // Layout: id, colour, axis code, visible flag, title length, title bytes, line width; then
        // optionally flags, base level, unit length and unit.
        const std::uint32_t id = r.u32();
        const std::uint32_t rgb = r.u32();
        const std::uint8_t axis = r.u8();
        const std::uint8_t visible = r.u8();
        const std::uint16_t length = r.u16();
        const char* title = r.bytes(length);
        const int width = r.u8();
        if (!r.ok())
            return Text::tr("a series definition is incomplete");
        if (width < 1 || width > OscSeries::MaxLineWidth)
            return Text::tr("a series' line is %1 pixels wide").arg(width);
        if (axis > static_cast<std::uint8_t>(AxisCode::Custom))
            return Text::tr("a series names an axis that does not exist");
        // A repeated id redefines its series in place and keeps its index and points; a new id
        // takes the next index, up to MaxSeries.
        auto it = m_ids.find(id);
        if (it == m_ids.end()) {
            if (m_doc.series.size() >= MaxSeries)
                return Text::tr("it holds more than %1 series").arg(MaxSeries);
            it = m_ids.emplace(id, m_doc.series.size()).first;
            m_doc.series.emplace_back();
        }
        OscDocument::Series& s = m_doc.series[it->second];
        s.title = QString::fromUtf8(title, length);
        // Only the low 24 bits are kept as the colour.
        s.rgb = rgb & 0xFFFFFF;
        // The code is already known to be at most Custom, so anything but Left means Custom.
        s.axis =
            axis == static_cast<std::uint8_t>(AxisCode::Left) ? OscAxis::Left : OscAxis::Custom;
        s.visible = visible != 0;
        s.lineWidth = width;
        // The block may stop here; s.meta then stays as it was.
        if (r.atEnd())
            return {}; // written before series kept their meaning
        OscSeriesMeta meta;
        const std::uint8_t flags = r.u8();
        meta.baseLevel = r.f64();
        const std::uint16_t unitLength = r.u16();
        const char* unit = r.bytes(unitLength);
        if (!r.ok())
            return Text::tr("a series definition is incomplete");
        // The base level must be finite and at most 1e9 in magnitude.
        if (!std::isfinite(meta.baseLevel) || std::abs(meta.baseLevel) > 1e9)
            return Text::tr("a series' base level is not a number");
        meta.twoLevel = (flags & SeriesTwoLevel) != 0;
        meta.unit = QString::fromUtf8(unit, unitLength);
        s.meta = meta;
        return {};
    }

    QString end(OscBytes::Reader& r) {
        // The payload is the number of blocks that come before it.
        const std::uint64_t before = r.u64();
        if (!r.ok())
            return Text::tr("its end is incomplete");
        // m_blocks counts every block before this one, including Points blocks deferred to the
        // other pass, so a single lost block in the middle is detected.
        if (before != m_blocks)
            return Text::tr("%1 blocks come before its end, which counts %2: a part of it "
                            "is missing")
                .arg(m_blocks)
                .arg(before);
        return {};
    }

    QString lineBreak(OscBytes::Reader& r) {
        const std::uint32_t id = r.u32();
        if (!r.ok())
            return Text::tr("a break is incomplete");
        // The series must be defined by an earlier block.
        const auto it = m_ids.find(id);
        if (it == m_ids.end())
            return Text::tr("a break of series %1, which is not defined before it").arg(id);
        // Everything after the id is handed on: the index and the break's X.
        const std::size_t size = r.left();
        return decodeBreak(id, r.bytes(size), size, m_doc.series[it->second].points);
    }

    QString points(OscBytes::Reader& r) {
        const std::uint32_t id = r.u32();
        // At least the 4-byte count must follow the id.
        if (r.left() < 4)
            return Text::tr("a points block is incomplete");
        const auto it = m_ids.find(id);
        if (it == m_ids.end())
            return Text::tr("points of series %1, which is not defined before them").arg(id);
        const std::size_t size = r.left();
        // m_scratch is reused from block to block, so its capacity grows to the largest block
        // seen.
        return decodePoints(r.bytes(size), size, m_doc.series[it->second].points, m_scratch);
    }

    QString endMark(OscBytes::Reader& r) {
        OscRecording::EndMark m;
        m.x = r.i64();
        m.rgb = r.u32() & 0xFFFFFF;
        const std::uint32_t width = r.u32();
        if (!r.ok())
            return Text::tr("a mark is incomplete");
        // A mark's width must lie between 1 and 100 pixels.
        if (width < 1 || width > 100)
            return Text::tr("a mark is %1 pixels wide").arg(width);
        if (m_doc.marks.size() >= MaxMarks)
            return Text::tr("it holds more than %1 marks").arg(MaxMarks);
        m.width = static_cast<int>(width);
        m_doc.marks.push_back(m);
        return {};
    }

    QString eventMark(OscBytes::Reader& r) {
        OscRecording::EventMark m;
        m.number = r.i32();
        m.x = r.i64();
        if (!r.ok())
            return Text::tr("an event mark is incomplete");
        // Event-mark numbers start at 1.
        if (m.number < 1)
            return Text::tr("an event mark is numbered %1").arg(m.number);
        if (m_doc.eventMarks.size() >= MaxMarks)
            return Text::tr("it holds more than %1 event marks").arg(MaxMarks);
        m_doc.eventMarks.push_back(m);
        return {};
    }

    QString streamStart(OscBytes::Reader& r) {
        OscStreamStart s;
        s.x = r.i64();
        s.wall.epochMs = r.i64();
        s.wall.utcOffsetSec = r.i32();
        if (!r.ok())
            return Text::tr("a stream start is incomplete");
        if (!validOffset(s.wall.utcOffsetSec))
            return Text::tr("a stream start is no valid time");
        // Stream starts share the MaxMarks cap.
        if (m_doc.streams.size() >= MaxMarks)
            return Text::tr("it holds more than %1 stream starts").arg(MaxMarks);
        m_doc.streams.push_back(s);
        return {};
    }

    // Layout: kind byte, left, top, the four line coordinates as doubles, text length and text.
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
            return Text::tr("the note is incomplete");
        if (kind != static_cast<std::uint8_t>(OscNote::Kind::AxisClick) &&
            kind != static_cast<std::uint8_t>(OscNote::Kind::Measurement))
            return Text::tr("the note is of no known kind");
        if (!std::isfinite(n.x1) || !std::isfinite(n.y1) || !std::isfinite(n.x2) ||
            !std::isfinite(n.y2))
            return Text::tr("the note's line is not a number");
        n.kind = static_cast<OscNote::Kind>(kind);
        n.text = QString::fromUtf8(text, length);
        // A later Note block replaces an earlier one; the document holds at most one note.
        m_doc.note = n;
        return {};
    }

public:
    // UTC offsets within ±18 hours, that is ±64800 seconds.
    static bool validOffset(std::int32_t s) { return s >= -18 * 3600 && s <= 18 * 3600; }
    // NaN fails isfinite, so a NaN end is refused like an empty or inverted range; equal ends are
    // refused too.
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
    // Maps the file's series id to the series' index in m_doc.series.
    std::unordered_map<std::uint32_t, std::size_t> m_ids;
    bool m_closed = false;
    bool m_endSeen = false;
    // Incremented by counted(); compared with the End block's count.
    std::uint64_t m_blocks = 0;
    std::vector<PointStore::Point> m_scratch;
};

// A file's bytes in memory: mapped when the device is a file, else read whole.
struct FileBytes {
    explicit FileBytes(QIODevice& in) {
        // Only a QFile with a nonzero size is mapped; if mapping fails the bytes are read whole,
        // as for any other device.
        if (auto* f = qobject_cast<QFile*>(&in); f && f->size() > 0) {
            m_map = f->map(0, f->size());
            if (m_map) {
                m_file = f;
                data = reinterpret_cast<const char*>(m_map);
                size = f->size();
                return;
            }
        }
        m_copy = in.readAll();
        // An empty read counts as an error only when the device is not at its end; an empty file
        // is left to the size check.
        if (m_copy.isEmpty() && !in.atEnd())
            error = in.errorString();
        data = m_copy.constData();
        size = m_copy.size();
    }
    // `data` points into the map, so every pointer taken from it, PointJob heads included, must be
    // used before this object is destroyed.
    ~FileBytes() {
        if (m_file)
            m_file->unmap(m_map);
    }
    // A copy would unmap the same region twice.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    const char* data = nullptr;
    qint64 size = 0;
    QString error;

private:
    QFile* m_file = nullptr;
    uchar* m_map = nullptr;
    QByteArray m_copy;
};

// A block is 8 header bytes (type and length), `length` payload bytes and a 4-byte CRC over header
// and payload, chained by seeding with the header's CRC. The caller has already checked that the
// whole block lies within the data.
bool checksumMatches(const char* head, std::uint32_t length) {
    OscBytes::Reader cr(head + 8 + length, 4);
    return cr.u32() == crc32(head + 8, length, crc32(head, 8));
}

// A Points or Break block of a series, to be read after the file's other blocks.
struct PointJob {
    // The block's byte offset in the file, used for messages and to find the earliest problem.
    qint64 pos;
    const char* head;
    std::uint32_t length;
};

// Reads the points and breaks of each series, in their order, the series spread over the
// machine's cores. The earliest problem: where, and what.
std::optional<std::pair<qint64, QString>>
readPointJobs(OscDocument& doc, const std::vector<std::vector<PointJob>>& jobs) {
    // One slot per series, written only by the thread that claimed that series, so no lock is
    // needed.
    std::vector<std::optional<std::pair<qint64, QString>>> wrong(jobs.size());
    // Threads claim series one index at a time by atomic increment, so each series is decoded by
    // exactly one thread.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        std::vector<PointStore::Point> scratch;
        for (std::size_t s = next++; s < jobs.size(); s = next++) {
            PointStore& store = doc.series[s].points;
            // The blocks say how many points come; each count is checked against its bytes.
            std::size_t points = 0;
            for (const PointJob& j : jobs[s]) {
                // Reads type, length, id and the first payload field, which is a point count only
                // in a Points block.
                OscBytes::Reader r(j.head, 16);
                const std::uint32_t type = r.u32();
                r.u32();
                r.u32();
                const std::uint32_t count = r.u32();
                // Counts that could not fit their block, by the same bound decodePoints checks,
                // are left out of the reservation.
                if (type == static_cast<std::uint32_t>(BlockType::Points) && j.length >= 8 &&
                    count <= (j.length - 8) / MinPointBytes)
                    points += count;
            }
            store.reserve(points);
            for (const PointJob& j : jobs[s]) {
                QString what;
                // Deferred blocks skipped the main loop's checksum check, so it is done here.
                if (!checksumMatches(j.head, j.length)) {
                    what = Text::tr("a block's checksum does not match");
                } else {
                    OscBytes::Reader r(j.head, 12);
                    const std::uint32_t type = r.u32();
                    r.u32();
                    const std::uint32_t id = r.u32();
                    // The payload begins after the 4-byte series id: head + 12, length - 4 bytes.
                    what = type == static_cast<std::uint32_t>(BlockType::Points)
                               ? decodePoints(j.head + 12, j.length - 4, store, scratch)
                               : decodeBreak(id, j.head + 12, j.length - 4, store);
                }
                if (!what.isEmpty()) {
                    wrong[s] = std::pair{j.pos, what};
                    // A series stops at its first problem; its later blocks are not decoded.
                    break;
                }
            }
        }
    };
    std::size_t busy = 0;
    for (const auto& j : jobs)
        busy += j.empty() ? 0 : 1;
    // One thread per series with work, capped by the core count (at least 1): three busy series on
    // eight cores give the caller plus two helpers.
    const std::size_t threads =
        std::min<std::size_t>(busy, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    // The calling thread takes part rather than only waiting.
    work();
    for (auto& t : helpers)
        t.join();
    std::optional<std::pair<qint64, QString>> first;
    // The smallest byte offset among the series' problems wins.
    for (auto& w : wrong)
        if (w && (!first || w->first < first->first))
            first = std::move(w);
    return first;
}

} // namespace

namespace OscFileParts {

OscFileResult readBinary(QIODevice& in, OscDocument& doc, const QString& name,
                         const OscLoadOptions& options) {
    const FileBytes file(in);
    if (!file.error.isEmpty())
        return failure(unreadable(name, file.error));
    const char* const data = file.data;
    const qint64 size = file.size;
    // The header is the magic, then major, minor and a CRC over the bytes before the CRC.
    if (size < static_cast<qint64>(HeaderSize))
        return failure(cutShort(name, Text::tr("its header is incomplete")));
    OscBytes::Reader h(data + Magic.size(), 8);
    const int major = h.u16();
    const int minor = h.u16();
    const std::uint32_t crc = h.u32();
    if (crc != crc32(data, 12))
        return failure(damaged(name, 0, Text::tr("its header's checksum does not match")));
    // A newer major is refused; any minor of a readable major is accepted.
    if (major > Major)
        return failure(newer(name, major, minor));
    if (major < 1)
        return failure(notOurs(name));
    // A file from an older major counts as minor 0, so every minor-gated feature such as
    // MinorWithBreaks is taken as absent.
    doc.formatMinor = major < Major ? 0 : minor;

    // Points and breaks, the bulk of a file, are read per series on several threads once
    // the blocks are known; the other blocks as they come. A journal that may be torn is
    // read in order, to keep what comes before the tear.
    const bool deferred = !options.keepValidPrefix;
    BinaryLoader loader(doc, name);
    std::vector<std::vector<PointJob>> jobs;
    qint64 pos = HeaderSize;
    QString problem;
    qint64 problemAt = -1;
    bool cut = false;
    while (pos < size) {
        if (loader.endSeen())
            break; // nothing after the End block belongs to the file
        const qint64 remaining = size - pos;
        const char* head = data + pos;
        // Too few bytes remain for even an empty block: the file was torn, not damaged.
        if (remaining < static_cast<qint64>(BlockOverhead)) {
            cut = true;
            problem = Text::tr("it ends inside a block at byte %1").arg(pos);
            break;
        }
        OscBytes::Reader hr(head, 8);
        const std::uint32_t type = hr.u32();
        const std::uint32_t length = hr.u32();
        // A length above MaxBlockPayload is damage, not a torn end.
        if (length > MaxBlockPayload) {
            problem = damaged(name, pos, Text::tr("a block claims %1 bytes").arg(length));
            break;
        }
        // The sum is done in 64 bits so a large length cannot overflow.
        if (static_cast<qint64>(length) + static_cast<qint64>(BlockOverhead) > remaining) {
            cut = true;
            problem = Text::tr("it ends inside a block at byte %1").arg(pos);
            break;
        }
        const char* payload = head + 8;
        const bool bulk = type == static_cast<std::uint32_t>(BlockType::Points) ||
                          type == static_cast<std::uint32_t>(BlockType::Break);
        std::optional<std::size_t> series;
        // A bulk block is deferred only when its series is already defined and it is not the first
        // block; otherwise it goes through take(), which reports an undefined series.
        if (deferred && bulk && length >= 4 && pos != static_cast<qint64>(HeaderSize)) {
            OscBytes::Reader ir(payload, 4);
            series = loader.seriesOf(ir.u32());
        }
        if (series) {
            // jobs grows lazily to the series count, indexed like doc.series.
            if (jobs.size() < doc.series.size())
                jobs.resize(doc.series.size());
            jobs[*series].push_back({pos, head, length});
        } else {
            if (!checksumMatches(head, length)) {
                problem = damaged(name, pos, Text::tr("a block's checksum does not match"));
                break;
            }
            // The first block must be Info.
            if (pos == static_cast<qint64>(HeaderSize) &&
                type != static_cast<std::uint32_t>(BlockType::Info)) {
                problem =
                    damaged(name, pos, Text::tr("it does not begin with its information block"));
                break;
            }
            const QString wrong = loader.take(static_cast<BlockType>(type), payload, length);
            if (!wrong.isEmpty()) {
                problem = damaged(name, pos, wrong);
                break;
            }
        }
        // Every block is counted, deferred or taken, to match the End block's count.
        loader.counted();
        pos += static_cast<qint64>(length) + static_cast<qint64>(BlockOverhead);
    }
    // A file of only a header has no blocks at all.
    if (problem.isEmpty() && pos == static_cast<qint64>(HeaderSize)) {
        cut = true;
        problem = Text::tr("it ends after its header");
    }
    // A file marked closed without an End block has lost its tail.
    if (problem.isEmpty() && loader.closedExpected() && !loader.endSeen()) {
        cut = true;
        problem = Text::tr("its last part is missing");
    }
    // The loop stopped at the block where the problem was met.
    if (!problem.isEmpty())
        problemAt = pos;
    // The earliest problem in the file counts, whichever pass met it.
    if (const auto wrong = readPointJobs(doc, jobs);
        wrong && (problemAt < 0 || wrong->first < problemAt)) {
        problem = damaged(name, wrong->first, wrong->second);
        cut = false;
    }
    if (problem.isEmpty()) {
        OscFileResult r;
        // keptBytes is the offset where reading stopped: the end of the End block, or of the data.
        r.keptBytes = pos;
        return r;
    }
    // With keepValidPrefix nothing was deferred; the document keeps what came before the problem,
    // and the result carries the message without failing.
    if (options.keepValidPrefix) {
        OscFileResult r;
        r.cutShort = true;
        r.keptBytes = pos;
        r.error = cut ? cutShort(name, problem) : problem;
        return r;
    }
    // Otherwise nothing partial is kept.
    doc = OscDocument();
    return failure(cut ? cutShort(name, problem) : problem);
}

} // namespace OscFileParts

OscSniff sniffOscillogram(const QByteArray& head) {
    const auto prefixOf = [&head](const char* sig, std::size_t n) {
        // Compares over the shorter of head and signature, so a head shorter than the magic that
        // matches it still counts; an empty head never matches.
        const std::size_t k = std::min<std::size_t>(n, static_cast<std::size_t>(head.size()));
        return k > 0 && std::memcmp(head.constData(), sig, k) == 0;
    };
    if (prefixOf(reinterpret_cast<const char*>(Magic.data()), Magic.size()))
        return OscSniff::Binary;
    // sizeof - 1 leaves out the string's terminating NUL.
    if (prefixOf(TextPrefix, sizeof(TextPrefix) - 1))
        return OscSniff::Text;
    return OscSniff::Unknown;
}

namespace {

OscFileResult readEither(QIODevice& in, OscDocument& doc, const QString& name,
                         const OscLoadOptions& options) {
    // peek() does not consume, so the chosen reader starts from the first byte.
    const QByteArray head = in.peek(64);
    if (head.isEmpty()) {
        // An empty peek means an empty file only when the device is at its end with size 0;
        // otherwise it is a read error.
        if (in.size() == 0 && in.atEnd())
            return failure(Text::tr("\"%1\" is empty.").arg(name));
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

// A file from before the lines kept their breaks: each stream start breaks them, between
// the last point at or before it (the previous stream's closing point) and the first one
// after it. A start at or before a line's first point has nothing to break.
void breaksFromStreamStarts(OscDocument& doc) {
    std::vector<std::int64_t> starts;
    for (const OscStreamStart& s : doc.streams)
        starts.push_back(s.x);
    // Sorted so lower_bound can find the start inside a gap.
    std::sort(starts.begin(), starts.end());
    for (auto& s : doc.series) {
        const auto first = s.points.firstX();
        // Series without points are skipped, as is a first X at the maximum, where first + 1 would
        // overflow.
        if (!first || *first == std::numeric_limits<std::int64_t>::max())
            continue;
        // The start between prev and x, if any: prev <= start < x, start > the first X.
        const auto startIn = [&](std::int64_t prev, std::int64_t x) -> const std::int64_t* {
            const auto it =
                std::lower_bound(starts.begin(), starts.end(), std::max(prev, *first + 1));
            return it != starts.end() && *it < x ? &*it : nullptr;
        };
        bool any = false;
        std::optional<std::int64_t> prev;
        // A first pass only detects, so a series with nothing to break keeps its store untouched.
        s.points.forEach([&](std::int64_t x, float) {
            // Points sharing one X are never split.
            any = any || (prev && x > *prev && startIn(*prev, x));
            prev = x;
        });
        if (!any)
            continue;
        PointStore broken;
        prev.reset();
        // Rebuilds the store with at most one break per gap, placed before the point that follows
        // the start.
        s.points.forEach([&](std::int64_t x, float y) {
            if (prev && x > *prev)
                if (const std::int64_t* at = startIn(*prev, x))
                    broken.addBreak(*at);
            broken.append(x, y);
            prev = x;
        });
        s.points = std::move(broken);
    }
}

} // namespace

OscFileResult readOscillogram(QIODevice& in, OscDocument& doc, const QString& name,
                              const OscLoadOptions& options) {
    // The document is cleared even when the read then fails.
    doc = OscDocument();
    OscFileResult r = readEither(in, doc, name, options);
    // What was read is whole: readers of the document see all of it.
    for (auto& s : doc.series)
        s.points.publish();
    if (doc.formatMinor < MinorWithBreaks) {
        // What an older file could not keep, as the program would have recorded it.
        for (auto& s : doc.series)
            if (const auto meta = OscilloSeriesRule::metaForTitle(s.title))
                s.meta = *meta;
        breaksFromStreamStarts(doc);
        // Published again because the break pass replaced the stores.
        for (auto& s : doc.series)
            s.points.publish();
    }
    return r;
}

OscFileResult loadOscillogram(const QString& path, OscDocument& doc,
                              const OscLoadOptions& options) {
    doc = OscDocument();
    QFile f(path);
    // The path stands for the file's name in every message.
    if (!f.open(QIODevice::ReadOnly))
        return failure(unreadable(path, f.errorString()));
    return readOscillogram(f, doc, path, options);
}

namespace {

// Writes the whole file as of one frame, while the writer may go on appending; the
// device's error, or an empty string.
QString writeBody(const OscRecording& rec, QIODevice& out, OscEncoding encoding,
                  const OscSaveInfo& info, const OscSnapshot* asOf) {
    // One snapshot for the whole file, so all blocks describe the same frame while the recording
    // goes on growing.
    const OscSnapshot snap = asOf ? *asOf : rec.snapshot();
    if (encoding == OscEncoding::Text)
        return writeText(rec, out, info, snap);
    // An invalid save time in info means now.
    const QDateTime saved = info.saved.isValid() ? info.saved : QDateTime::currentDateTime();
    OscBlockWriter w(out);
    w.writeHeader();
    w.writeInfo(OscWallClock::from(saved), info.module, true);
    w.writeRecording(rec, &snap);
    w.writeEnd();
    // Errors are collected by the writer and reported once, at the flush.
    return w.flush() ? QString() : w.errorString();
}

} // namespace

OscFileResult writeOscillogram(const OscRecording& rec, QIODevice& out, OscEncoding encoding,
                               const OscSaveInfo& info, const QString& name,
                               const OscSnapshot* asOf) {
    const QString error = writeBody(rec, out, encoding, info, asOf);
    if (error.isEmpty())
        return {};
    // The device's error is wrapped in a message naming the file.
    return failure(Text::tr("Cannot save \"%1\": %2").arg(name, error));
}

OscFileResult saveOscillogram(const OscRecording& rec, const QString& path, OscEncoding encoding,
                              const OscSaveInfo& info, const OscSnapshot* asOf) {
    // Writes through AtomicFileWriter: open, write the body, then commit; a failed write is
    // abandoned.
    AtomicFileWriter out(path);
    if (!out.open())
        return failure(out.errorString());
    const QString error = writeBody(rec, out.device(), encoding, info, asOf);
    if (!error.isEmpty()) {
        // The error returned is the writer's errorString after abandon(), not the body's error
        // itself.
        out.abandon(error);
        return failure(out.errorString());
    }
    if (!out.commit())
        return failure(out.errorString());
    return {};
}
