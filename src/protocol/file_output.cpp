/*
 * Turns a raw descriptor into a write-only QIODevice with a 64 KiB buffer of its own. writeData
 * gathers bytes, drain hands them to put, and put loops over write() until every byte is out.
 * failWith keeps only the first errno, after which writeData refuses with -1. m_bufferAt follows
 * the file offset where the buffer's bytes will land, which seek and size rely on. close, discard
 * and the destructor all end in finish.
 */
#include "protocol/file_output.h"

#include "protocol/write_destination.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype BufferSize = 64 * 1024;

} // namespace

FileOutput::~FileOutput() {
    finish();
}

bool FileOutput::openDescriptor(int fd, bool own) {
    m_fd = fd;
    m_own = own;
    m_errno = 0;
    m_buffer.clear();
    struct stat st {};
    // Only an owned regular file can seek, so standard output stays sequential even when it is
    // redirected to a file.
    m_seekable = own && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    m_bufferAt = m_seekable ? ::lseek(fd, 0, SEEK_CUR) : 0;
    if (m_bufferAt < 0)
        m_bufferAt = 0;
    m_buffer.reserve(BufferSize);
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void FileOutput::close() {
    finish();
}

void FileOutput::finish() {
    if (m_fd < 0)
        return;
    drain();
    // An EINTR from close() is not kept, and a close failure never replaces an earlier write
    // failure.
    if (m_own && ::close(m_fd) != 0 && errno != EINTR && m_errno == 0)
        failWith(errno);
    m_fd = -1;
    QIODevice::close();
}

void FileOutput::discard() {
    m_buffer.clear();
    finish();
}

bool FileOutput::failWith(int error) {
    if (m_errno == 0) {
        m_errno = error;
        setErrorString(ErrnoText(error));
    }
    return false;
}

bool FileOutput::put(const char* data, qint64 len) {
    while (len > 0) {
        const ssize_t n = ::write(m_fd, data, static_cast<std::size_t>(len));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failWith(errno);
        if (n == 0) // no progress and no reason: the disk is full
            return failWith(ENOSPC);
        data += n;
        len -= n;
        m_bufferAt += n;
    }
    return true;
}

bool FileOutput::drain() {
    if (m_errno != 0 || m_fd < 0)
        return m_errno == 0 && m_fd >= 0;
    const bool ok = put(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

qint64 FileOutput::writeData(const char* data, qint64 len) {
    if (m_errno != 0)
        return -1;
    // Example: with 60000 bytes gathered, a 10000-byte write exceeds 65536, so the 60000 are
    // drained and the 10000 start a new buffer; a write of 65536 or more goes straight to put.
    if (m_buffer.size() + len <= BufferSize) {
        m_buffer.append(data, len);
        return len;
    }
    if (!drain())
        return -1;
    if (len >= BufferSize)
        return put(data, len) ? len : -1;
    m_buffer.append(data, len);
    return len;
}

qint64 FileOutput::readData(char*, qint64) {
    return -1;
}

bool FileOutput::seek(qint64 pos) {
    if (!m_seekable || !drain())
        return false;
    if (::lseek(m_fd, pos, SEEK_SET) < 0)
        return failWith(errno);
    m_bufferAt = pos;
    return QIODevice::seek(pos);
}

qint64 FileOutput::size() const {
    struct stat st {};
    const qint64 onDisk = m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? st.st_size : 0;
    return std::max(onDisk, m_bufferAt + m_buffer.size());
}
