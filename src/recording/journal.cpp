#include "recording/journal.h"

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
#include <unistd.h>

namespace {

constexpr int FlushIntervalMs = 1000;

} // namespace

// ---- OscJournalClaim

OscJournalClaim::~OscJournalClaim() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<OscJournalClaim> OscJournalClaim::take(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
    const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(fresh.constData(), final.constData()) != 0) {
        const int e = errno;
        ::unlink(fresh.constData());
        ::close(fd);
        errno = e;
        return nullptr;
    }
    return std::unique_ptr<OscJournalClaim>(new OscJournalClaim(path, fd));
}

void OscJournalClaim::remove() {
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
    connect(&m_recording, &OscRecording::seriesChanged, this,
            [this] { m_definitionsChanged = true; });
    connect(&m_recording, &OscRecording::scalesChanged, this,
            [this] { m_definitionsChanged = true; });
    connect(&m_recording, &OscRecording::noteChanged, this, [this] { m_noteChanged = true; });
    // Cleared points are gone on purpose; so is their journal.
    connect(&m_recording, &OscRecording::pointsCleared, this, [this] {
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
        m_error = QStringLiteral("Cannot save \"%1\": the folder cannot be made").arg(m_dir);
        return false;
    }
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const QString name = QStringLiteral("%1-%2-m%3.tee")
                             .arg(QLocale::c().toString(now, QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                             .arg(QCoreApplication::applicationPid())
                             .arg(m_module);
    const QString path = QDir(m_dir).filePath(name);
    m_claim = OscJournalClaim::create(path);
    if (!m_claim) {
        m_error = QStringLiteral("Cannot save \"%1\": %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_file = std::make_unique<QFile>();
    if (!m_file->open(m_claim->handle(), QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::DontCloseHandle)) {
        m_error = QStringLiteral("Cannot save \"%1\": %2").arg(path, m_file->errorString());
        m_file.reset();
        m_claim->remove();
        m_claim.reset();
        return false;
    }
    m_writer = std::make_unique<OscBlockWriter>(*m_file);
    m_writer->writeHeader();
    m_writer->writeInfo(OscWallClock::from(now), m_module, false);
    m_points.clear();
    m_marks = 0;
    m_eventMarks = 0;
    m_streams = 0;
    m_definitionsChanged = true;
    m_noteChanged = m_recording.note().has_value();
    return true;
}

void OscJournal::close() {
    m_writer.reset();
    m_file.reset(); // before the claim, which owns the descriptor
    m_claim.reset();
}

bool OscJournal::flush() {
    if (m_broken)
        return false;
    if (!m_writer) {
        // Opened once the recording holds points no save has taken.
        bool fresh = false;
        const auto& all = m_recording.series();
        for (std::size_t i = 0; i < all.size() && !fresh; ++i)
            fresh = all[i]->points().size() > (i < m_saved.size() ? m_saved[i] : 0);
        if (!fresh)
            return true;
        if (!open()) {
            m_broken = true;
            emit failed(m_error);
            return false;
        }
    }
    const auto& series = m_recording.series();
    if (m_definitionsChanged || m_points.size() < series.size()) {
        OscAxes axes;
        axes.timeMin = m_recording.timeMin();
        axes.timeMax = m_recording.timeMax();
        axes.leftMax = m_recording.leftMax();
        axes.customMax = m_recording.customMax();
        m_writer->writeAxes(axes);
        for (std::size_t i = 0; i < series.size(); ++i)
            if (m_definitionsChanged || i >= m_points.size())
                m_writer->writeSeries(static_cast<std::uint32_t>(i + 1), series[i]->title(),
                                      series[i]->colour(), series[i]->axis(), series[i]->isActive(),
                                      series[i]->lineWidth());
        m_definitionsChanged = false;
    }
    // A fresh journal after a save leaves out what the save took.
    while (m_points.size() < series.size())
        m_points.push_back(m_points.size() < m_saved.size() ? m_saved[m_points.size()] : 0);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const std::size_t n = series[i]->points().size();
        if (n > m_points[i]) {
            m_writer->writePoints(static_cast<std::uint32_t>(i + 1), series[i]->points(),
                                  m_points[i]);
            m_points[i] = n;
        }
    }
    const auto& marks = m_recording.endMarks();
    for (; m_marks < marks.size(); ++m_marks)
        m_writer->writeEndMark(marks[m_marks]);
    const auto& events = m_recording.eventMarks();
    for (; m_eventMarks < events.size(); ++m_eventMarks)
        m_writer->writeEventMark(events[m_eventMarks]);
    const auto& streams = m_recording.streamStarts();
    if (m_streams > streams.size())
        m_streams = 0; // forgotten by a clear of the time line; a later start comes again
    for (; m_streams < streams.size(); ++m_streams)
        m_writer->writeStreamStart(streams[m_streams]);
    if (m_noteChanged && m_recording.note()) {
        m_writer->writeNote(*m_recording.note());
        m_noteChanged = false;
    }
    if (m_writer->flush() && ::fdatasync(m_file->handle()) == 0)
        return true;
    m_error = QStringLiteral("Cannot save \"%1\": %2")
                  .arg(path(), m_writer->failed() ? m_writer->errorString()
                                                  : QString::fromLocal8Bit(std::strerror(errno)));
    m_broken = true;
    emit failed(m_error);
    return false;
}

void OscJournal::restart() {
    m_saved.clear();
    for (const auto& s : m_recording.series())
        m_saved.push_back(s->points().size());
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
    const QFileInfoList files =
        QDir(dir).entryInfoList({QStringLiteral("*.tee")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        if (auto claim = OscJournalClaim::take(f.absoluteFilePath()))
            out.push_back(std::move(claim));
    return out;
}
