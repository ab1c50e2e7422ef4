/*
 * Keeps a bounded list of coloured text lines that one thread writes and others read, with every
 * access under one mutex. Each add appends a line, trims the oldest lines past maxLines, counts
 * them in m_dropped, and only then emits linesAdded. Because m_dropped plus the kept lines gives
 * an all-time index, since() can hand a view only the lines it has not yet seen. text() and
 * saveRtf() put a black dropped-lines notice before the kept lines.
 */
#include "protocol/coloured_lines.h"

#include "protocol/file_text.h"

#include "protocol/atomic_file_writer.h"
#include "protocol/rtf_writer.h"

ColouredLines::ColouredLines(QObject* parent) : QObject(parent) {}

void ColouredLines::setColour(std::uint32_t rgb) {
    const std::lock_guard lock(m_lock);
    // Masking to 24 bits drops any alpha byte, so 0xFF123456 is stored as 0x123456.
    m_colour = rgb & 0xFFFFFF;
}

std::uint32_t ColouredLines::colour() const {
    const std::lock_guard lock(m_lock);
    return m_colour;
}

void ColouredLines::add(const QString& text) {
    {
        const std::lock_guard lock(m_lock);
        m_lines.push_back({text, m_colour});
        trim();
    }
    // The signal is emitted after the lock is released. A directly connected receiver that reads
    // the lines would otherwise try to lock the non-recursive mutex a second time.
    emit linesAdded();
}

void ColouredLines::add(std::uint32_t rgb, const QString& text) {
    {
        const std::lock_guard lock(m_lock);
        // Setting the colour and appending the line under one lock means no other writer's
        // setColour can slip in between.
        m_colour = rgb & 0xFFFFFF;
        m_lines.push_back({text, m_colour});
        trim();
    }
    emit linesAdded();
}

// The caller must already hold m_lock.
void ColouredLines::trim() {
    while (static_cast<qsizetype>(m_lines.size()) > m_maxLines) {
        m_lines.pop_front();
        ++m_dropped;
    }
}

qsizetype ColouredLines::maxLines() const {
    const std::lock_guard lock(m_lock);
    return m_maxLines;
}

void ColouredLines::setMaxLines(qsizetype n) {
    const std::lock_guard lock(m_lock);
    // Zero or a negative value becomes 1.
    m_maxLines = std::max<qsizetype>(n, 1);
    trim();
}

qsizetype ColouredLines::count() const {
    const std::lock_guard lock(m_lock);
    return static_cast<qsizetype>(m_lines.size());
}

qsizetype ColouredLines::dropped() const {
    const std::lock_guard lock(m_lock);
    return m_dropped;
}

qsizetype ColouredLines::totalAdded() const {
    const std::lock_guard lock(m_lock);
    return m_dropped + static_cast<qsizetype>(m_lines.size());
}

ColouredLines::Line ColouredLines::line(qsizetype i) const {
    const std::lock_guard lock(m_lock);
    // i counts kept lines, so 0 is the oldest line still held, not the first line of all time.
    // at() throws when i is out of range.
    return m_lines.at(static_cast<std::size_t>(i));
}

ColouredLines::Tail ColouredLines::since(qsizetype seen) const {
    const std::lock_guard lock(m_lock);
    Tail tail;
    // With 10 lines dropped and 5 kept (all-time indexes 10..14), seen = 3 gives all 5 lines with
    // firstIndex 10. seen = 14 gives one line, and seen = 15 gives none.
    const qsizetype first = std::max(seen, m_dropped);
    tail.firstIndex = first;
    const auto from = static_cast<std::size_t>(first - m_dropped);
    if (from < m_lines.size())
        tail.lines.assign(m_lines.begin() + static_cast<std::ptrdiff_t>(from), m_lines.end());
    return tail;
}

QString ColouredLines::droppedNoticeLocked() const {
    if (m_dropped == 0)
        return {};
    return ZV_FILE_TEXT(QStringLiteral("[%1 earlier lines dropped]")).arg(m_dropped);
}

QString ColouredLines::droppedNotice() const {
    const std::lock_guard lock(m_lock);
    return droppedNoticeLocked();
}

QString ColouredLines::text() const {
    const std::lock_guard lock(m_lock);
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(m_lines.size()) + 1);
    if (m_dropped > 0)
        parts << droppedNoticeLocked();
    for (const Line& l : m_lines)
        parts << l.text;
    return parts.join(QLatin1Char('\n'));
}

bool ColouredLines::saveRtf(const QString& path, QString* error) const {
    // The writer is filled while the lock is held, but the file is written after the lock is
    // released, so writers are not blocked while the file is written.
    RtfWriter writer;
    {
        const std::lock_guard lock(m_lock);
        if (m_dropped > 0)
            writer.addLine(droppedNoticeLocked(), Black);
        for (const Line& l : m_lines)
            writer.addLine(l.text, l.colour);
    }
    return WriteFileAtomically(
        path, [&writer](QIODevice& out) { return writer.writeTo(out); }, error);
}
