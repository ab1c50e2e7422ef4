/*
 * Logs received bytes to a file as one line per read: the time since serving started with
 * microsecond precision, then each byte as two hex digits. writeFrames adds a "#frames=" line with
 * a frame count. open truncates the file and close releases it; each write call is dropped
 * silently while no file is open.
 */
#include "transcript.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace unitsim {

bool Transcript::open(const QString& path, QString* error) {
    // Closes any earlier file first, so a second open does not leak its descriptor.
    close();
    m_fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return true;
}

void Transcript::write(std::int64_t sinceStartNs, const std::uint8_t* data, std::size_t n) {
    if (m_fd < 0 || n == 0)
        return;
    static const char Hex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(24 + 3 * n);
    char num[24];
    // For 1.000042 s (1000042000 ns) the seconds part is 1 and the microsecond part is 42; the
    // next two steps pad that part to six digits, giving "1.000042".
    const auto seconds = std::to_chars(num, num + sizeof num, sinceStartNs / 1000000000);
    line.append(num, seconds.ptr);
    line.push_back('.');
    const auto micros = std::to_chars(num, num + sizeof num, sinceStartNs % 1000000000 / 1000);
    // Left-pads the microsecond count with zeros: two digits written means four zeros.
    line.append(6 - static_cast<std::size_t>(micros.ptr - num), '0');
    line.append(num, micros.ptr);
    for (std::size_t i = 0; i < n; ++i) {
        line.push_back(' ');
        line.push_back(Hex[data[i] >> 4]);
        line.push_back(Hex[data[i] & 0x0F]);
    }
    line.push_back('\n');
    writeLine(line);
}

void Transcript::writeFrames(std::uint64_t frames) {
    if (m_fd < 0)
        return;
    writeLine("#frames=" + std::to_string(frames) + '\n');
}

void Transcript::writeLine(const std::string& line) {
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t w = ::write(m_fd, p, left);
        if (w < 0 && errno == EINTR)
            continue;
        // A zero-byte write also stops the loop, so a device that accepts nothing cannot make it
        // spin.
        if (w <= 0)
            return; // a full disk loses transcript lines, never the unit
        p += w;
        left -= static_cast<std::size_t>(w);
    }
}

void Transcript::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace unitsim
