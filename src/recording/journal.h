#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class OscBlockWriter;
class OscRecording;
class QFile;

// An exclusive hold on a journal file (flock): while a program holds it, no other copy
// of the program takes the file for a crash's leftover. The hold ends with the process,
// however it ends.
class OscJournalClaim {
public:
    ~OscJournalClaim();
    OscJournalClaim(const OscJournalClaim&) = delete;
    OscJournalClaim& operator=(const OscJournalClaim&) = delete;

    // Holds `path`, or returns none when another process holds it (or it cannot be opened).
    static std::unique_ptr<OscJournalClaim> take(const QString& path);
    // Makes a new file at `path`, held before anyone can see it; none: it could not be made
    // (errno says why).
    static std::unique_ptr<OscJournalClaim> create(const QString& path);
    int handle() const { return m_fd; }
    const QString& path() const { return m_path; }
    // Lets go and deletes the file.
    void remove();

private:
    OscJournalClaim(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    QString m_path;
    int m_fd = -1;
};

// The crash journal of one recording: while it is on, what the recording gains is appended
// to a file in the binary oscillogram form at every flush() (a timer calls it once a
// second), so that a crash or a power cut loses a second at most. The file is opened when
// the recording first holds something, begins with everything the recording holds, and
// is held (OscJournalClaim) while this program runs.
class OscJournal : public QObject {
    Q_OBJECT
public:
    // dir: where journals go; module: the module recorded (goes into the file);
    // clock: the wall clock (for the file's name and its Info block).
    OscJournal(OscRecording& recording, QString dir, int module, std::function<QDateTime()> clock,
               QObject* parent = nullptr);
    ~OscJournal() override; // leaves the file: only discard() removes it

    // On: flushes every second. Off: flushes once more and stops the timer (the file stays
    // as long as the recording holds points not saved).
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Appends what is new. False when the file could not be written (lastError() says why;
    // the journal then stops until the next fresh start).
    bool flush();
    // The recording was saved: the journal starts afresh with what comes after.
    void restart();
    // A clean exit, or the recording was cleared: the file goes.
    void discard();

    QString path() const;
    QString lastError() const { return m_error; }
    std::int64_t bytesWritten() const;

    // $XDG_STATE_HOME/ZedoVudera/journal (~/.local/state/ZedoVudera/journal).
    static QString defaultDir();
    // The journals in `dir` that no running program holds, held now by the caller, oldest
    // first: what crashes left.
    static std::vector<std::unique_ptr<OscJournalClaim>> claimOrphans(const QString& dir);

signals:
    // A write failed; the message names the file and the reason.
    void failed(const QString& message);

private:
    bool open();
    void close();

    OscRecording& m_recording;
    QString m_dir;
    int m_module;
    std::function<QDateTime()> m_clock;
    QTimer m_timer;
    bool m_enabled = false;

    std::unique_ptr<OscJournalClaim> m_claim;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<OscBlockWriter> m_writer;
    // What the file holds already: points per series, marks, stream starts.
    std::vector<std::size_t> m_points;
    std::size_t m_marks = 0;
    std::size_t m_eventMarks = 0;
    std::size_t m_streams = 0;
    // Points a save took: a fresh journal starts after them.
    std::vector<std::size_t> m_saved;
    bool m_definitionsChanged = false;
    bool m_noteChanged = false;
    bool m_broken = false;
    QString m_error;
};
