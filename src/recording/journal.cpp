/*
 * Keeps a crash journal: a file in the binary oscillogram form that grows by appended blocks while
 * a recording runs. OscJournalClaim opens or creates that file under an exclusive flock, so two
 * programs never write or recover the same journal. OscJournal turns the recording's signals into
 * flags. On each flush() it takes one snapshot, opens the file lazily once unsaved points exist,
 * appends only what its counters show as new, and syncs the data to disk. After a save, restart()
 * deletes the file so the next journal starts past the saved points.
 */
#include "recording/journal.h"

#include "protocol/file_text.h"
#include "protocol/write_destination.h"
#include "recording/block_writer.h"
#include "recording/recording.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

constexpr int FlushIntervalMs = 1000;

// Renames without replacing anything that has the new name meanwhile.
bool renameNoReplace(const QByteArray& from, const QByteArray& to) {
    // With RENAME_NOREPLACE the call fails rather than replace a file that appeared meanwhile
    // under the final name.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean the call or the flag is unsupported; any other is a real failure.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without it: a hard link does not replace either.
    return ::link(from.constData(), to.constData()) == 0 && ::unlink(from.constData()) == 0;
}

} // namespace

// ---- OscJournalClaim

OscJournalClaim::~OscJournalClaim() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<OscJournalClaim> OscJournalClaim::take(const QString& path) {
    // Only a file of ours: never through a link, never a named pipe.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // The type check refuses anything but a regular file, and LOCK_NB makes a file another process
    // holds fail at once instead of waiting.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<OscJournalClaim>(new OscJournalClaim(path, fd));
}

std::unique_ptr<OscJournalClaim> OscJournalClaim::create(const QString& path) {
    // Made and held under another name, then renamed: a program looking for journals
    // never finds one that is not held yet.
    const QByteArray final = QFile::encodeName(path);
    const QByteArray fresh = final + ".new";
    // O_EXCL refuses a leftover ".new" file; mode 0600 keeps the journal to its owner.
    const int fd =
        ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !renameNoReplace(fresh, final)) {
        // errno is kept across unlink and close, so the caller's message reports why the lock or
        // the rename failed.
        const int e = errno;
        ::unlink(fresh.constData());
        ::close(fd);
        errno = e;
        return nullptr;
    }
    return std::unique_ptr<OscJournalClaim>(new OscJournalClaim(path, fd));
}

void OscJournalClaim::remove() {
    // The name goes while the lock is still held, so no other process can take the file between
    // the two steps.
    QFile::remove(m_path);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// ---- OscJournal

OscJournal::OscJournal(OscRecording& recording, QString dir, int module,
                       std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), m_recording(recording), m_dir(std::move(dir)), m_module(module),
      m_clock(std::move(clock)) {
    m_timer.setInterval(FlushIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &OscJournal::flush);
    // Changes only set flags; the next flush writes the blocks, so many changes within a second
    // cost one write.
    connect(&m_recording, &OscRecording::seriesChanged, this,
            [this] { m_definitionsChanged = true; });
    connect(&m_recording, &OscRecording::scalesChanged, this,
            [this] { m_definitionsChanged = true; });
    connect(&m_recording, &OscRecording::noteChanged, this, [this] { m_noteChanged = true; });
    // Cleared points are gone on purpose; so is their journal.
    connect(&m_recording, &OscRecording::pointsCleared, this, [this] {
        // With the saved counts gone, a later journal starts from point zero.
        m_saved.clear();
        discard();
    });
}

OscJournal::~OscJournal() {
    close();
}

QString OscJournal::defaultDir() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/ZedoVudera/journal");
}

QString OscJournal::path() const {
    return m_claim ? m_claim->path() : QString();
}

std::int64_t OscJournal::bytesWritten() const {
    return m_writer ? m_writer->bytesWritten() : 0;
}

void OscJournal::setEnabled(bool on) {
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        m_timer.start();
    } else {
        m_timer.stop();
        flush();
    }
}

bool OscJournal::open() {
    if (!QDir().mkpath(m_dir)) {
        m_error = ZV_FILE_TEXT(QStringLiteral("Cannot save \"%1\": the folder cannot be made"))
                      .arg(m_dir);
        return false;
    }
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    // Timestamp with milliseconds, process id and module, e.g. a name ending in -m3.tee for module
    // 3; because the timestamp comes first, name order is start order.
    const QString name = QStringLiteral("%1-%2-m%3.tee")
                             .arg(QLocale::c().toString(now, QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid())
                             .arg(m_module);
    const QString path = QDir(m_dir).filePath(name);
    // The folder is walked as for every file the program writes: no planted link.
    m_error = CannotSaveMessage(path);
    if (!m_error.isEmpty())
        return false;
    m_claim = OscJournalClaim::create(path);
    if (!m_claim) {
        m_error = ZV_FILE_TEXT(QStringLiteral("Cannot save \"%1\": %2"))
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_file = std::make_unique<QFile>();
    // DontCloseHandle leaves the descriptor to the claim, so resetting the QFile never drops the
    // lock; Unbuffered sends each write straight to the descriptor.
    if (!m_file->open(m_claim->handle(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle)) {
        m_error =
            ZV_FILE_TEXT(QStringLiteral("Cannot save \"%1\": %2")).arg(path, m_file->errorString());
        m_file.reset();
        // Deletes the file just made, so a failed open leaves no empty journal behind.
        m_claim->remove();
        m_claim.reset();
        return false;
    }
    m_writer = std::make_unique<OscBlockWriter>(*m_file);
    m_writer->writeHeader();
    // Written as not closed: a journal never gets an End block.
    m_writer->writeInfo(OscWallClock::from(now), m_module, false);
    m_points.clear();
    m_marks = 0;
    m_eventMarks = 0;
    m_streams = 0;
    // The first flush then writes the axes and every series definition into the new file, and the
    // note only if there is one.
    m_definitionsChanged = true;
    m_noteChanged = m_recording.note().has_value();
    return true;
}

void OscJournal::close() {
    // The writer goes first, since it writes through the QFile.
    m_writer.reset();
    m_file.reset(); // before the claim, which owns the descriptor
    m_claim.reset();
}

bool OscJournal::flush() {
    if (m_broken)
        return false;
    // Everything as of one frame, while the writer may go on appending.
    const OscSnapshot snap = m_recording.snapshot();
    if (!m_writer) {
        // Opened once the recording holds points no save has taken.
        bool fresh = false;
        // Fresh when any series holds more points than the last save took, a series missing from
        // the save counting from zero; e.g. saved {10} and now {10, 3} opens a journal for the
        // second series' three points.
        for (std::size_t i = 0; i < snap.points.size() && !fresh; ++i)
            fresh = snap.points[i] > (i < m_saved.size() ? m_saved[i] : 0);
        if (!fresh)
            return true;
        if (!open()) {
            // A failed open marks the journal broken until discard() or restart(), so the timer
            // does not retry every second.
            m_broken = true;
            emit failed(m_error);
            return false;
        }
    }
    const auto series = m_recording.series(snap);
    // A Points block names its series by 1-based id, so new series need their definitions first; a
    // change rewrites all definitions, otherwise only the new ones are written.
    if (m_definitionsChanged || m_points.size() < series.size()) {
        OscAxes axes;
        std::tie(axes.timeMin, axes.timeMax) = m_recording.timeRange();
        axes.leftMax = m_recording.leftMax();
        axes.customMax = m_recording.customMax();
        m_writer->writeAxes(axes);
        for (std::size_t i = 0; i < series.size(); ++i)
            if (m_definitionsChanged || i >= m_points.size())
                m_writer->writeSeries(static_cast<std::uint32_t>(i + 1), series[i]->definition());
        m_definitionsChanged = false;
    }
    // A fresh journal after a save leaves out what the save took (the points, and the
    // breaks up to its last point).
    while (m_points.size() < series.size()) {
        const std::size_t i = m_points.size();
        OscBlockWriter::Cursor c;
        // E.g. a series saved with 10 points starts both its base and its written count at 10.
        c.base = c.points = i < m_saved.size() ? m_saved[i] : 0;
        const PointStore& p = series[i]->points();
        const std::size_t breaks = p.breakCount(snap.points[i]);
        // Breaks at or before the last saved point went into the save and are skipped.
        while (c.breaks < breaks && p.breakAt(c.breaks).index <= c.points)
            ++c.breaks;
        m_points.push_back(c);
    }
    for (std::size_t i = 0; i < series.size(); ++i) {
        const std::size_t n = snap.points[i];
        const PointStore& p = series[i]->points();
        // A series that gained only a break is written too, so the break reaches the file without
        // waiting for a point.
        if (n > m_points[i].points || p.breakCount(n) > m_points[i].breaks)
            m_writer->writePoints(static_cast<std::uint32_t>(i + 1), p, m_points[i], n);
    }
    const auto marks = m_recording.endMarks(snap);
    // Each counter is the index of the first mark not yet in the file.
    for (; m_marks < marks.size(); ++m_marks)
        m_writer->writeEndMark(marks[m_marks]);
    const auto events = m_recording.eventMarks(snap);
    for (; m_eventMarks < events.size(); ++m_eventMarks)
        m_writer->writeEventMark(events[m_eventMarks]);
    const auto streams = m_recording.streamStarts(snap);
    if (m_streams > streams.size())
        m_streams = 0; // forgotten by a clear of the time line; a later start comes again
    for (; m_streams < streams.size(); ++m_streams)
        m_writer->writeStreamStart(streams[m_streams]);
    if (m_noteChanged) {
        // A removed note writes nothing; only the flag is cleared.
        if (const auto note = m_recording.note())
            m_writer->writeNote(*note);
        m_noteChanged = false;
    }
    // fdatasync pushes the appended data to the disk itself, so a power cut after a successful
    // flush loses nothing written up to then.
    if (m_writer->flush() && ::fdatasync(m_file->handle()) == 0)
        return true;
    m_error = ZV_FILE_TEXT(QStringLiteral("Cannot save \"%1\": %2"))
                  .arg(path(), m_writer->failed() ? m_writer->errorString()
                                                  : QString::fromLocal8Bit(std::strerror(errno)));
    m_broken = true;
    emit failed(m_error);
    return false;
}

void OscJournal::restart() {
    restart(m_recording.snapshot());
}

void OscJournal::restart(const OscSnapshot& saved) {
    // The save's per-series counts become the start of the next journal; the current file goes,
    // since the save now holds its content.
    m_saved = saved.points;
    discard();
}

void OscJournal::discard() {
    if (m_claim)
        m_claim->remove();
    close();
    m_broken = false;
    m_error.clear();
}

std::vector<std::unique_ptr<OscJournalClaim>> OscJournal::claimOrphans(const QString& dir) {
    std::vector<std::unique_ptr<OscJournalClaim>> out;
    // Names begin with the timestamp, so name order puts journals named by this program oldest
    // first.
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("*.tee")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        if (auto claim = OscJournalClaim::take(f.absoluteFilePath()))
            out.push_back(std::move(claim));
    return out;
}
