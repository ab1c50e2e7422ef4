// Files the program writes: whole or not at all, and a failure says which file
// and why. Write failures are real ones from the kernel: a file-size limit makes
// write() fail with EFBIG exactly as a full disk fails with ENOSPC.
#include "protocol/atomic_file_writer.h"
#include "protocol/coloured_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Files larger than limit cannot be written while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_saved;
        l.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Only the files named: no temporary file is left behind.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir;
};

TEST_F(AtomicFileWriterTest, AFailingWriteKeepsTheOldReportAndSaysWhy) {
    const QString path = file(QStringLiteral("Diagnostic Result.rtf"));
    writePlain(path, "the old report");
    ColouredLines report;
    for (int i = 0; i < 40; ++i)
        report.add(ColouredLines::Red,
                   QStringLiteral(" 5- 5: Normal operation       3 engine starts"));

    QString error;
    bool saved = true;
    {
        // Small enough for the whole report to sit in the file's buffer until the
        // final flush, where the failure shows.
        FileSizeLimit limit(200);
        saved = report.saveRtf(path, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readAll(path).toStdString(), "the old report");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Diagnostic Result.rtf")});
    const QString expected =
        QStringLiteral("Cannot save \"%1\": ").arg(QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
    EXPECT_GT(error.size(), expected.size()) << "no reason given";

    // Room again: the same call replaces the file.
    EXPECT_TRUE(report.saveRtf(path, &error)) << error.toStdString();
    EXPECT_TRUE(readAll(path).startsWith("{\\rtf1"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Diagnostic Result.rtf")});
}

TEST_F(AtomicFileWriterTest, FailuresOfEveryKindKeepTheOldFile) {
    struct Case {
        const char* name;
        std::function<bool(QString& error)> save;
        QString target; // must be unchanged afterwards (if it is a file)
    };
    const QString old = file(QStringLiteral("old.bin"));
    writePlain(old, "old");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Log.rtf")));
    writePlain(file(QStringLiteral("plain")), "x");
    const QByteArray big(64 * 1024, 'z'); // past the buffer: fails in write() itself

    const Case cases[] = {
        {"a folder in the way",
         [&](QString& e) {
             return WriteFileAtomically(file(QStringLiteral("Log.rtf")), "data", &e);
         },
         QString()},
        {"a parent that is a file",
         [&](QString& e) {
             return WriteFileAtomically(file(QStringLiteral("plain/inside.rtf")), "data", &e);
         },
         QString()},
        {"a producer that gives up",
         [&](QString& e) {
             return WriteFileAtomically(
                 old, [](QIODevice& out) { return out.write("half") == 4 && false; }, &e);
         },
         old},
        {"a write that fails at once",
         [&](QString& e) {
             FileSizeLimit limit(1000);
             return WriteFileAtomically(old, big, &e);
         },
         old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(c.save(error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot save \""))) << error.toStdString();
        EXPECT_FALSE(error.endsWith(QStringLiteral(": "))) << error.toStdString();
        EXPECT_EQ(readAll(old).toStdString(), "old");
        EXPECT_TRUE(QFileInfo(file(QStringLiteral("Log.rtf"))).isDir());
    }
    QStringList expected{QStringLiteral("Log.rtf"), QStringLiteral("old.bin"),
                         QStringLiteral("plain")};
    EXPECT_EQ(entries(), expected);
}

} // namespace
