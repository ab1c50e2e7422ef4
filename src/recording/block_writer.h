#pragma once

#include "recording/document.h"
#include "recording/file_format.h"
#include "recording/recording.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

class QIODevice;

// Writes the binary form of an oscillogram file, block by block, to any device: a file
// being saved, or a journal appended to while a stream runs. Blocks collect in a buffer
// that goes to the device when it is full and at flush(); a failed write is kept and
// every later call returns false, so a caller checks once, at the end or at flush().
//
// A file is the header, then any blocks in any order; a reader takes the last Axes and,
// per series id, the last Series definition; Points of an id come after its Series block.
class OscBlockWriter {
public:
    explicit OscBlockWriter(QIODevice& out);

    bool writeHeader();
    // closed: the file will end with writeEnd() (a saved file; a journal is not closed).
    bool writeInfo(const OscWallClock& saved, int module, bool closed);
    bool writeAxes(const OscAxes& axes);
    bool writeSeries(std::uint32_t id, const QString& title, std::uint32_t rgb, OscAxis axis,
                     bool visible, int lineWidth = 1);
    // The points of `points` from index `from` on, in blocks of at most PointsPerBlock.
    bool writePoints(std::uint32_t id, const PointStore& points, std::size_t from = 0);
    bool writePoints(std::uint32_t id, const PointStore::Point* points, std::size_t count);
    bool writeEndMark(const OscRecording::EndMark& mark);
    bool writeStreamStart(const OscStreamStart& start);
    bool writeNote(const OscNote& note);
    bool writeEventMark(const OscRecording::EventMark& mark);
    // Any block, for types this writer has no call for yet (readers skip unknown types).
    bool writeBlock(OscFormat::BlockType type, const QByteArray& payload);
    bool writeEnd();

    // Everything of a recording: axes, series with their points (ids 1, 2, ... in order),
    // marks, stream starts and note. The header and Info are the caller's.
    bool writeRecording(const OscRecording& recording);

    // Hands the buffered blocks to the device.
    bool flush();
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }
    // Bytes handed to the device or buffered since the start.
    std::int64_t bytesWritten() const {
        return m_written + static_cast<std::int64_t>(m_buf.size());
    }

private:
    std::size_t beginBlock(OscFormat::BlockType type);
    bool endBlock(std::size_t start);
    bool maybeFlush();

    QIODevice& m_out;
    std::string m_buf;
    std::int64_t m_written = 0;
    std::uint64_t m_blocks = 0;
    bool m_failed = false;
    QString m_error;
};
