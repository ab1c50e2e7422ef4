#include "protocol/atomic_file_writer.h"

#include "protocol/write_destination.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Room for the dot, the suffix and a short random part below the 255 bytes of a name.
constexpr qsizetype MaxStem = 200;

// Creates a new file with a random name beside the target; never opens anything that
// is there already, a link included. The descriptor, or -1 with errno.
int createTemporary(int folder, const QByteArray& target, QByteArray& name) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = '.' + target.left(MaxStem) + '.';
        for (int i = 0; i < 6; ++i)
            name +=
                Letters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof Letters - 1))];
        const int fd = ::openat(folder, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path)
    : m_given(path), m_path(QFileInfo(path).absoluteFilePath()) {}

AtomicFileWriter::~AtomicFileWriter() {
    cancel();
}

bool AtomicFileWriter::fail(const QString& reason) {
    if (!m_failed) {
        m_failed = true;
        m_reason = reason.isEmpty()
                       ? QCoreApplication::translate("AtomicFileWriter", "the reason is not known")
                       : reason;
        m_error = CannotSaveText(m_path, m_reason);
    }
    cancel();
    return false;
}

bool AtomicFileWriter::open() {
    cancel();
    m_failed = false;
    m_error.clear();
    m_reason.clear();
    m_to = std::make_unique<WriteDestination>(m_given);
    if (!m_to->ok())
        return fail(m_to->reason());
    const int fd = createTemporary(m_to->folder(), m_to->name(), m_temporary);
    if (fd < 0) {
        const int error = errno;
        m_temporary.clear();
        return fail(ErrnoText(error));
    }
    // The new file keeps the permissions of the one it replaces.
    if (m_to->exists())
        ::fchmod(fd, m_to->mode() & 0777);
    m_file.openDescriptor(fd, true);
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
    // A small file sits in the buffer until the final flush: that is where a full
    // disk shows, and the sync after it is where a delayed write error shows.
    if (!m_file.drain())
        return fail(m_file.errorString());
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return fail(ErrnoText(errno));
    m_file.close();
    if (m_file.failure() != 0)
        return fail(m_file.errorString());
    // The name may have been taken by something else while the file was written.
    QString why;
    if (!m_to->recheck(&why))
        return fail(why);
    if (::renameat(m_to->folder(), m_temporary.constData(), m_to->folder(),
                   m_to->name().constData()) != 0)
        return fail(ErrnoText(errno));
    m_temporary.clear();
    // The new name itself survives a power cut.
    const int folder = ::openat(m_to->folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void AtomicFileWriter::cancel() {
    if (m_file.isOpen())
        m_file.discard();
    if (m_to && !m_temporary.isEmpty())
        ::unlinkat(m_to->folder(), m_temporary.constData(), 0);
    m_temporary.clear();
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
        ok = out.abandon(
            // A device that gave no reason says the toolkit's "Unknown error", in the
            // toolkit's language.
            reason.isEmpty() || reason == QFile().errorString()
                ? QCoreApplication::translate("AtomicFileWriter", "the data could not be written")
                : reason);
    }
    if (ok)
        ok = out.commit();
    if (!ok && error)
        *error = out.errorString();
    return ok;
}

bool WriteStandardOutput(const std::function<bool(QIODevice&)>& produce, QString* error) {
    FileOutput out;
    out.openDescriptor(STDOUT_FILENO, false);
    const bool produced = produce(out);
    out.close();
    if (produced && out.failure() == 0)
        return true;
    if (error)
        *error =
            QCoreApplication::translate("AtomicFileWriter", "Cannot write to standard output: %1")
                .arg(out.failure() != 0 ? out.errorString()
                                        : QCoreApplication::translate(
                                              "AtomicFileWriter", "the data could not be written"));
    return false;
}
