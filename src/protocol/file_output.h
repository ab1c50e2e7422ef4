#pragma once

#include <QByteArray>
#include <QIODevice>

// A file descriptor as a write-only device that keeps the system's reason for a failed
// write: a full disk says "No space left on device" even when it shows in the middle of a
// write that got part of its bytes out. Writes are gathered in a buffer of its own.
class FileOutput : public QIODevice {
public:
    FileOutput() = default;
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // Opens for writing into fd; own: close() closes the descriptor too (standard output
    // is not owned).
    bool openDescriptor(int fd, bool own);
    // Writes out what is gathered and, when owned, closes the descriptor; a failure of
    // either is kept in failure().
    void close() override;
    // Closes without writing out what is gathered (the file is thrown away anyway).
    void discard();
    bool isSequential() const override { return !m_seekable; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

    // Everything written so far reaches the descriptor; false once anything failed.
    bool drain();
    int handle() const { return m_fd; }
    // The error number of the first failure, or 0.
    int failure() const { return m_errno; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    void finish();
    bool put(const char* data, qint64 len);
    bool failWith(int error);

    int m_fd = -1;
    bool m_own = false;
    bool m_seekable = false;
    QByteArray m_buffer;
    qint64 m_bufferAt = 0; // where in the file the buffer's bytes go
    int m_errno = 0;
};
