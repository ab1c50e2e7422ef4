#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Where a file the program writes may go: the folder that will hold it, opened and kept
// open, and the name in it, found by walking the path one entry at a time. The walk
// follows a symbolic link only where the kernel's protection of shared folders would
// follow it for this user (the link is not in a sticky, world-writable folder, or the
// user or the folder's owner made it), whether or not that protection is switched on;
// it never ends at a device node, a named pipe, a socket or a folder. Nothing is
// created or changed.
//
//     WriteDestination to(path);
//     if (!to.ok())
//         return fail(to.reason());
//     int fd = openat(to.folder(), temporaryName, O_CREAT | O_EXCL | O_NOFOLLOW ...);
//     ...
//     if (to.recheck(&why)) renameat(to.folder(), temporaryName, to.folder(), to.name());
class WriteDestination {
public:
    explicit WriteDestination(const QString& path);
    ~WriteDestination();
    WriteDestination(const WriteDestination&) = delete;
    WriteDestination& operator=(const WriteDestination&) = delete;

    bool ok() const { return m_folder >= 0; }
    // Why not, in plain words ("it is a named pipe, not a file", "No space left on
    // device"); empty when ok().
    QString reason() const { return m_reason; }

    // The folder (an O_PATH descriptor, owned here) and the file's name in it: the end
    // of every link on the way.
    int folder() const { return m_folder; }
    const QByteArray& name() const { return m_name; }
    // A regular file is there now (else the name is free).
    bool exists() const { return m_exists; }
    // Its permission bits, when it exists.
    mode_t mode() const { return m_mode; }

    // Looks at the name in the folder once more, just before something replaces it:
    // true when it is free or a regular file still; otherwise false with the reason.
    bool recheck(QString* reason) const;

    // The reason given for a file of this type (st_mode) that is not a regular file.
    static QString notAFile(mode_t mode);

private:
    bool walk(const QByteArray& path);
    bool fail(const QString& reason);
    bool failErrno(int error);

    int m_folder = -1;
    QByteArray m_name;
    bool m_exists = false;
    mode_t m_mode = 0;
    QString m_reason;
};

// Why a file could not be written at path now (the folder is missing or not writable,
// or WriteDestination refuses it), or an empty string: the check a program makes before
// a long run that ends in writing the file.
QString CheckWriteDestination(const QString& path);

// "-" where a command line takes the name of a file to write: standard output.
bool IsStandardOutput(const QString& path);
// The same check as a whole message, "Cannot save "<absolute path>": <reason>", or an
// empty string when the file can be written ("-" always can).
QString CannotSaveMessage(const QString& path);
// "Cannot save "<absolute path>": <reason>".
QString CannotSaveText(const QString& path, const QString& reason);

// The text of an error number, as the system words it ("No space left on device").
QString ErrnoText(int error);
