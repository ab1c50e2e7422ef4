/*
 * Writes an oscillogram file as a header followed by typed blocks. Each block holds a type, a
 * payload length, the payload, and a CRC-32 over the type, length and payload. Every write appends
 * to one memory buffer: beginBlock reserves the length, endBlock fills it in, adds the checksum
 * and counts the block, and the buffer goes to the device once it passes FlushAt. The first
 * failure, either a text that is too long or a failed device write, sets m_failed and m_error, and
 * from then on every write returns false at once. writeRecording lays out a whole recording from
 * one snapshot, and writeEnd closes the file with the number of blocks before it.
 */
#include "recording/block_writer.h"

#include "recording/byte_reader.h"

#include <QCoreApplication>
#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The messages of this file are shown by the windows: translated.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(OscFile)
};

} // namespace

using namespace OscFormat;
using namespace OscBytes;

namespace {

// The buffer is written out once it holds at least this many bytes (1 MiB). The constructor
// reserves half as much again to leave room for the block that crosses the limit.
constexpr std::size_t FlushAt = 1u << 20;

} // namespace

OscBlockWriter::OscBlockWriter(QIODevice& out) : m_out(out) {
    m_buf.reserve(FlushAt + (FlushAt >> 1));
}

bool OscBlockWriter::writeHeader() {
    if (m_failed)
        return false;
    const std::size_t start = m_buf.size();
    m_buf.append(reinterpret_cast<const char*>(Magic.data()), Magic.size());
    putU16(m_buf, Major);
    putU16(m_buf, Minor);
    // The CRC covers 12 bytes from the header's start. The header is not counted in m_blocks.
    putU32(m_buf, crc32(m_buf.data() + start, 12));
    return maybeFlush();
}

// Returns the block's offset in the buffer. The offset stays valid because flushing only happens
// in endBlock, after the block is complete.
std::size_t OscBlockWriter::beginBlock(BlockType type) {
    const std::size_t start = m_buf.size();
    putU32(m_buf, static_cast<std::uint32_t>(type));
    putU32(m_buf, 0); // length, filled in by endBlock
    return start;
}

bool OscBlockWriter::endBlock(std::size_t start) {
    // The length counts the payload only, meaning everything after the 8-byte type and length
    // fields. The CRC then covers those 8 bytes plus the payload, so a 20-byte payload gives a
    // length of 20 and a checksum over 28 bytes.
    const std::size_t length = m_buf.size() - start - 8;
    setU32(m_buf, start + 4, static_cast<std::uint32_t>(length));
    putU32(m_buf, crc32(m_buf.data() + start, length + 8));
    ++m_blocks;
    return maybeFlush();
}

bool OscBlockWriter::writeInfo(const OscWallClock& saved, int module, bool closed) {
    if (m_failed)
        return false;
    const std::size_t b = beginBlock(BlockType::Info);
    putI64(m_buf, saved.epochMs);
    putI32(m_buf, saved.utcOffsetSec);
    putU8(m_buf, static_cast<std::uint8_t>(module));
    // The module number is cut to 8 bits, and closed sets the InfoClosed flag in the next byte.
    putU8(m_buf, closed ? InfoClosed : 0);
    return endBlock(b);
}

bool OscBlockWriter::writeAxes(const OscAxes& a) {
    if (m_failed)
        return false;
    const std::size_t b = beginBlock(BlockType::Axes);
    for (double v : {a.timeMin, a.timeMax, a.leftMin, a.leftMax, a.customMin, a.customMax})
        putF64(m_buf, v);
    return endBlock(b);
}

bool OscBlockWriter::writeSeries(std::uint32_t id, const QString& title, std::uint32_t rgb,
                                 OscAxis axis, bool visible, int lineWidth,
                                 const OscSeriesMeta& meta) {
    if (m_failed)
        return false;
    const QByteArray utf8 = title.toUtf8();
    const QByteArray unit = meta.unit.toUtf8();
    // Both texts are checked before beginBlock, so a refused series leaves no half-written block
    // in the buffer.
    if (!fits(utf8, Text::tr("the title of series %1").arg(id)) ||
        !fits(unit, Text::tr("the unit of series %1").arg(id)))
        return false;
    const std::size_t b = beginBlock(BlockType::Series);
    putU32(m_buf, id);
    putU32(m_buf, rgb & 0xFFFFFF);
    putU8(m_buf,
          static_cast<std::uint8_t>(axis == OscAxis::Left ? AxisCode::Left : AxisCode::Custom));
    putU8(m_buf, visible ? 1 : 0);
    putU16(m_buf, static_cast<std::uint16_t>(utf8.size()));
    m_buf.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // The line width is clamped to 1..255 to fit its byte, and a base level that is NaN or
    // infinite is stored as 0.
    putU8(m_buf, static_cast<std::uint8_t>(std::clamp(lineWidth, 1, 255)));
    putU8(m_buf, meta.twoLevel ? SeriesTwoLevel : 0);
    putF64(m_buf, std::isfinite(meta.baseLevel) ? meta.baseLevel : 0.0);
    putU16(m_buf, static_cast<std::uint16_t>(unit.size()));
    m_buf.append(unit.constData(), static_cast<std::size_t>(unit.size()));
    return endBlock(b);
}

bool OscBlockWriter::writeSeries(std::uint32_t id, const OscSeriesDef& def) {
    return writeSeries(id, def.title, def.rgb, def.axis, def.active, def.lineWidth, def.meta);
}

bool OscBlockWriter::writeBreak(std::uint32_t id, std::uint64_t index, std::int64_t x) {
    if (m_failed)
        return false;
    const std::size_t b = beginBlock(BlockType::Break);
    putU32(m_buf, id);
    putU64(m_buf, index);
    putI64(m_buf, x);
    return endBlock(b);
}

bool OscBlockWriter::writePoints(std::uint32_t id, const PointStore& points, std::size_t from,
                                 std::size_t asOf) {
    Cursor at;
    at.points = from;
    const std::size_t breaks = points.breakCount(asOf);
    while (at.breaks < breaks && points.breakAt(at.breaks).index <= from)
        ++at.breaks;
    return writePoints(id, points, at, asOf);
}

bool OscBlockWriter::writePoints(std::uint32_t id, const PointStore& points, Cursor& at,
                                 std::size_t asOf) {
    if (m_failed)
        return false;
    const std::size_t breaks = points.breakCount(asOf);
    std::size_t block = 0;
    std::size_t inBlock = 0;
    std::int64_t prev = 0;
    bool ok = true;
    const auto closeBlock = [&] {
        if (inBlock == 0)
            return;
        // The count sits after the 8-byte block head and the 4-byte id, 12 bytes from the block's
        // start.
        setU32(m_buf, block + 12, static_cast<std::uint32_t>(inBlock));
        ok = endBlock(block) && ok;
        inBlock = 0;
    };
    const auto breaksUpTo = [&](std::size_t index) {
        for (; ok && at.breaks < breaks && points.breakAt(at.breaks).index <= index; ++at.breaks) {
            closeBlock();
            const PointStore::Break& b = points.breakAt(at.breaks);
            // Break indices are written relative to at.base, and an index below the base becomes
            // 0. With a base of 1000, index 1250 is written as 250.
            ok = writeBreak(id, b.index - std::min(b.index, at.base), b.x) && ok;
        }
    };
    points.forEachFrom(
        at.points,
        [&](std::int64_t x, float y) {
            if (!ok)
                return;
            // A break before this point: its block ends here, and the break follows it.
            breaksUpTo(at.points);
            if (inBlock == 0) {
                block = beginBlock(BlockType::Points);
                putU32(m_buf, id);
                putU32(m_buf, 0); // count, filled in by closeBlock
                prev = 0;
            }
            // The difference is taken in unsigned arithmetic so it wraps instead of overflowing.
            // For example, x values of 100, 103 and 101 give differences of 100, 3 and -2.
            putVarint(m_buf, zigzag(static_cast<std::int64_t>(static_cast<std::uint64_t>(x) -
                                                              static_cast<std::uint64_t>(prev))));
            putF32(m_buf, y);
            prev = x;
            ++at.points;
            // A full block is closed at once, and the next point opens a new one with prev back at
            // 0.
            if (++inBlock == PointsPerBlock)
                closeBlock();
        },
        asOf);
    // After a failure the open block is left unclosed, and the breaksUpTo below does nothing
    // because it stops while ok is false.
    if (ok)
        closeBlock();
    // A break after the last point: the line does not go on from there.
    breaksUpTo(at.points);
    return ok && !m_failed;
}

bool OscBlockWriter::writePoints(std::uint32_t id, const PointStore::Point* points,
                                 std::size_t count) {
    PointStore store;
    for (std::size_t i = 0; i < count; ++i)
        store.append(points[i].x, points[i].y);
    store.publish();
    return writePoints(id, store);
}

bool OscBlockWriter::writeEndMark(const OscRecording::EndMark& mark) {
    if (m_failed)
        return false;
    const std::size_t b = beginBlock(BlockType::EndMark);
    putI64(m_buf, mark.x);
    putU32(m_buf, mark.rgb & 0xFFFFFF);
    putU32(m_buf, static_cast<std::uint32_t>(mark.width));
    return endBlock(b);
}

bool OscBlockWriter::writeStreamStart(const OscStreamStart& start) {
    if (m_failed)
        return false;
    const std::size_t b = beginBlock(BlockType::StreamStart);
    putI64(m_buf, start.x);
    putI64(m_buf, start.wall.epochMs);
    putI32(m_buf, start.wall.utcOffsetSec);
    return endBlock(b);
}

bool OscBlockWriter::writeNote(const OscNote& note) {
    if (m_failed)
        return false;
    const QByteArray utf8 = note.text.toUtf8();
    if (!fits(utf8, Text::tr("the note")))
        return false;
    const std::size_t b = beginBlock(BlockType::Note);
    putU8(m_buf, static_cast<std::uint8_t>(note.kind));
    putI32(m_buf, note.left);
    putI32(m_buf, note.top);
    for (double v : {note.x1, note.y1, note.x2, note.y2})
        putF64(m_buf, v);
    putU16(m_buf, static_cast<std::uint16_t>(utf8.size()));
    m_buf.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    return endBlock(b);
}

bool OscBlockWriter::writeEventMark(const OscRecording::EventMark& mark) {
    if (m_failed)
        return false;
    const std::size_t b = beginBlock(BlockType::EventMark);
    putI32(m_buf, mark.number);
    putI64(m_buf, mark.x);
    return endBlock(b);
}

bool OscBlockWriter::writeBlock(BlockType type, const QByteArray& payload) {
    if (m_failed)
        return false;
    // The payload's size is checked before anything is appended, so a refused block leaves the
    // buffer unchanged.
    if (static_cast<std::size_t>(payload.size()) > MaxBlockPayload) {
        m_failed = true;
        m_error = Text::tr("a block is larger than a reader takes");
        return false;
    }
    const std::size_t b = beginBlock(type);
    m_buf.append(payload.constData(), static_cast<std::size_t>(payload.size()));
    return endBlock(b);
}

bool OscBlockWriter::writeEnd() {
    if (m_failed)
        return false;
    const std::size_t b = beginBlock(BlockType::End);
    // m_blocks counts every block ended so far, which excludes both the header and this End block.
    putU64(m_buf, m_blocks); // the blocks before this one
    return endBlock(b);
}

bool OscBlockWriter::writeRecording(const OscRecording& rec, const OscSnapshot* asOf) {
    // Everything as of one frame, while the writer may go on appending.
    const OscSnapshot snap = asOf ? *asOf : rec.snapshot();
    OscAxes axes;
    std::tie(axes.timeMin, axes.timeMax) = rec.timeRange();
    axes.leftMax = rec.leftMax();
    axes.customMax = rec.customMax();
    writeAxes(axes);
    const auto series = rec.series(snap);
    for (std::uint32_t i = 0; i < series.size(); ++i) {
        const OscSeries& s = *series[i];
        writeSeries(i + 1, s.definition());
        writePoints(i + 1, s.points(), 0, snap.points[i]);
    }
    for (const auto& m : rec.endMarks(snap))
        writeEndMark(m);
    for (const auto& m : rec.eventMarks(snap))
        writeEventMark(m);
    for (const auto& s : rec.streamStarts(snap))
        writeStreamStart(s);
    if (const auto note = rec.note())
        writeNote(*note);
    return !m_failed;
}

bool OscBlockWriter::fits(const QByteArray& utf8, const QString& what) {
    if (static_cast<std::size_t>(utf8.size()) <= MaxText)
        return true;
    // Cut, it would come back as another text; whole, no reader would take it.
    m_failed = true;
    m_error = Text::tr("%1 is longer than %2 bytes").arg(what).arg(MaxText);
    return false;
}

bool OscBlockWriter::maybeFlush() {
    // Below FlushAt this only reports whether the writer has failed so far; at or above it, the
    // whole buffer goes out.
    return m_buf.size() < FlushAt ? !m_failed : flush();
}

bool OscBlockWriter::flush() {
    if (m_failed)
        return false;
    std::size_t done = 0;
    // QIODevice::write may take less than it was given, so this loops until everything is written.
    // A count of zero or less counts as failure.
    while (done < m_buf.size()) {
        const qint64 n = m_out.write(m_buf.data() + done, static_cast<qint64>(m_buf.size() - done));
        if (n <= 0) {
            m_failed = true;
            // The device's own error text is used when it gives one.
            m_error = m_out.errorString();
            if (m_error.isEmpty())
                m_error = Text::tr("the write failed");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // m_written counts the bytes handed to the device, one whole buffer at a time.
    m_written += static_cast<std::int64_t>(m_buf.size());
    m_buf.clear();
    return true;
}
