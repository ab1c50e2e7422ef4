#pragma once

#include "protocol/file_output.h"

#include <QString>

#include <functional>
#include <memory>

class WriteDestination;

// A file written whole or not at all. The bytes go to a new temporary file beside the
// target; every write, the final flush and the sync to disk are checked, and only
// then does the temporary file replace the target. On any failure the target is
// left exactly as it was, the temporary file is removed, and errorString() names
// the file and the reason ("Cannot save "<absolute path>": <reason>").
//
// The target is found as WriteDestination finds it: a device node, a named pipe, a
// socket or a folder is refused and never replaced, and a link another user planted
// in a shared folder is not followed.
//
//     AtomicFileWriter out(path);
//     if (!out.open() || !out.write(header) || !out.write(body) || !out.commit())
//         throw std::runtime_error(out.errorString().toStdString());
//
// Writers that stream into a QIODevice may write to device() directly; commit()
// still sees every failed write, as the device is the temporary file itself.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter(); // an uncommitted file is discarded
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open();
    bool write(const QByteArray& bytes);
    QIODevice& device() { return m_file; }
    // Flushes, syncs and renames over the target. False (target untouched) when
    // anything failed since open().
    bool commit();
    // Gives up: the target stays as it was.
    void cancel();
    // Gives up for a reason found by the caller (a producer that failed).
    bool abandon(const QString& reason) { return fail(reason); }

    QString errorString() const { return m_error; }
    // The reason alone, without the file's name.
    QString reason() const { return m_reason; }
    QString path() const { return m_path; }

private:
    bool fail(const QString& reason);

    QString m_given; // as the caller named it: walked as it stands
    QString m_path;  // absolute, for messages
    std::unique_ptr<WriteDestination> m_to;
    QByteArray m_temporary; // the temporary file's name in the target's folder
    FileOutput m_file;
    QString m_error;
    QString m_reason;
    bool m_failed = false;
};

// Writes bytes (or what produce writes into the device) as the whole file. Returns
// false and sets *error ("Cannot save ...") when it could not; the old file stays.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& produce,
                         QString* error = nullptr);

// What produce writes, to standard output (a command line's "-"). False, with *error
// ("Cannot write to standard output: <reason>"), when produce or a write failed.
bool WriteStandardOutput(const std::function<bool(QIODevice&)>& produce, QString* error = nullptr);
