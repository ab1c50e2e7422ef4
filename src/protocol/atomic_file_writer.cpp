#include "protocol/atomic_file_writer.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath()), m_file(path) {}

AtomicFileWriter::~AtomicFileWriter() {
    cancel();
}

bool AtomicFileWriter::fail(const QString& reason) {
    if (!m_failed) {
        m_failed = true;
        m_reason = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
        m_error = QStringLiteral("Cannot save \"%1\": %2")
                      .arg(QDir::toNativeSeparators(m_path), m_reason);
    }
    cancel();
    return false;
}

bool AtomicFileWriter::open() {
    m_failed = false;
    m_error.clear();
    m_reason.clear();
    if (QFileInfo(m_path).isDir())
        return fail(QStringLiteral("a folder of that name is in the way"));
    if (!m_file.open(QIODevice::WriteOnly))
        return fail(m_file.errorString());
    return true;
}

bool AtomicFileWriter::write(const QByteArray& bytes) {
    if (m_failed || !m_file.isOpen())
        return false;
    if (m_file.write(bytes) != bytes.size())
        return fail(m_file.errorString());
    return true;
}

bool AtomicFileWriter::commit() {
    if (m_failed || !m_file.isOpen())
        return false;
    // The save file's own commit does not look at a failed final flush (a small
    // file sits in the buffer until then): it would rename a cut file over the old
    // one. So the flush and the sync are checked here, before it.
    if (m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    if (!m_file.flush())
        return fail(m_file.errorString());
    const int fd = m_file.handle();
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!m_file.commit())
        return fail(m_file.errorString());
    return true;
}

void AtomicFileWriter::cancel() {
    if (m_file.isOpen())
        m_file.cancelWriting(); // commit() then removes the temporary file
    if (m_file.isOpen())
        m_file.commit();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    return WriteFileAtomically(
        path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); }, error);
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& produce,
                         QString* error) {
    AtomicFileWriter out(path);
    bool ok = out.open();
    if (ok && !produce(out.device())) {
        const QString reason = out.device().errorString();
        ok = out.abandon(reason.isEmpty() || reason == QLatin1String("Unknown error")
                             ? QStringLiteral("the data could not be written")
                             : reason);
    }
    if (ok)
        ok = out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}
