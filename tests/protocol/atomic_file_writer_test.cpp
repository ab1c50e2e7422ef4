// Files the program writes: whole or not at all, and a failure says which file
// and why. Write failures are real ones from the kernel: a file-size limit makes
// write() fail with EFBIG exactly as a full disk fails with ENOSPC.
#include "protocol/atomic_file_writer.h"
#include "protocol/coloured_lines.h"
#include "protocol/write_destination.h"
#include "support/file_size_limit.h"
#include "support/gtest_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const QString& name) const { return dir.filePath(name); }
    // Only the files named: no temporary file is left behind.
    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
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
    // The system's own words, also when the failing write got part of its bytes out.
    EXPECT_EQ(error, expected + ErrnoText(EFBIG));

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

// Links are followed where the kernel's protection of shared folders would follow them,
// whether or not it is on here; each link is judged in its own folder.
TEST_F(AtomicFileWriterTest, LinksAreFollowedOnlyWhereTheKernelWouldFollowThem) {
    constexpr uid_t Other = 65534;
    const auto mkdir = [this](const char* name, mode_t mode, uid_t owner) {
        const QByteArray p = QFile::encodeName(file(QString::fromLatin1(name)));
        EXPECT_EQ(::mkdir(p.constData(), 0755), 0);
        EXPECT_EQ(::chown(p.constData(), owner, owner), 0);
        EXPECT_EQ(::chmod(p.constData(), mode), 0);
    };
    const auto link = [this](const char* to, const char* at, uid_t owner) {
        const QByteArray p = QFile::encodeName(file(QString::fromLatin1(at)));
        EXPECT_EQ(::symlink(to, p.constData()), 0);
        EXPECT_EQ(::lchown(p.constData(), owner, owner), 0);
    };
    mkdir("shared", 01777, 0);     // like /tmp
    mkdir("theirs", 01777, Other); // shared, owned by the other user
    mkdir("group", 01770, 0);      // sticky, but not writable by everyone
    mkdir("open", 0777, 0);        // writable by everyone, not sticky
    mkdir("real", 0755, 0);
    writePlain(file(QStringLiteral("real/target")), "old");
    const QString target = file(QStringLiteral("real/target"));

    struct Case {
        const char* name;
        const char* path; // in the test's folder
        bool followed;
    };
    link("../real/target", "shared/mine", ::geteuid());
    link("../real/target", "theirs/owners", Other);
    link("../real/target", "group/other", Other);
    link("../real/target", "open/other", Other);
    link("../real/target", "shared/planted", Other);
    link("../shared/planted", "real/chain", ::geteuid()); // fine itself, then a planted one
    link("../real", "shared/folder-mine", ::geteuid());
    link("../real", "shared/folder-planted", Other);
    link("loop-b", "real/loop-a", ::geteuid());
    link("loop-a", "real/loop-b", ::geteuid());
    const Case cases[] = {
        {"the user's own link in a shared folder", "shared/mine", true},
        {"the shared folder's owner's link", "theirs/owners", true},
        {"another's link in a sticky folder not everyone writes", "group/other", true},
        {"another's link in a folder that is not sticky", "open/other", true},
        {"another's link in a shared folder", "shared/planted", false},
        {"a good link leading to a planted one", "real/chain", false},
        {"the user's linked folder on the way", "shared/folder-mine/target", true},
        {"another's linked folder on the way", "shared/folder-planted/target", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = "written " + QByteArray::number(++n);
        QString error;
        EXPECT_EQ(WriteFileAtomically(file(QString::fromLatin1(c.path)), bytes, &error), c.followed)
            << error.toStdString();
        if (c.followed) {
            EXPECT_EQ(readAll(target), bytes);
        } else {
            EXPECT_NE(readAll(target), bytes);
            EXPECT_TRUE(error.contains(QStringLiteral("another user"))) << error.toStdString();
        }
        EXPECT_TRUE(QFileInfo(file(QString::fromLatin1(c.path))).isSymLink() ||
                    QString::fromLatin1(c.path).endsWith(QLatin1String("/target")));
    }
    QString error;
    EXPECT_FALSE(WriteFileAtomically(file(QStringLiteral("real/loop-a")), "x", &error));
    EXPECT_TRUE(error.endsWith(ErrnoText(ELOOP))) << error.toStdString();
    // No temporary file anywhere.
    for (const char* d : {"shared", "theirs", "group", "open", "real"})
        for (const QString& name :
             QDir(file(QString::fromLatin1(d)))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << d << "/" << name.toStdString();
}

// A link that leads nowhere yet is written through, as the kernel would create its target;
// the link stays a link.
TEST_F(AtomicFileWriterTest, ALinkToNothingYetCreatesItsTarget) {
    const QString link = file(QStringLiteral("report.rtf"));
    ASSERT_EQ(::symlink("sub/made.rtf", QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QString error;
    ASSERT_TRUE(WriteFileAtomically(link, "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(file(QStringLiteral("sub/made.rtf"))), "new");
}

// What takes the name while the file is written is not replaced either.
TEST_F(AtomicFileWriterTest, APipeThatTookTheNameMeanwhileIsNotReplaced) {
    const QString path = file(QStringLiteral("trip.csv"));
    writePlain(path, "old");
    AtomicFileWriter out(path);
    ASSERT_TRUE(out.open());
    ASSERT_TRUE(out.write("new"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(out.commit());
    EXPECT_TRUE(out.errorString().endsWith(QStringLiteral("it is a named pipe, not a file")))
        << out.errorString().toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("trip.csv")});
}

// A replaced file keeps its permissions; a new one gets the usual ones.
TEST_F(AtomicFileWriterTest, PermissionsOfTheReplacedFileAreKept) {
    const QString kept = file(QStringLiteral("HKEY_LOCAL_MACHINE.ini"));
    writePlain(kept, "[Communication]\nPort=1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(kept, "[Communication]\nPort=2\n"));
    const QString fresh = file(QStringLiteral("new.rtf"));
    ASSERT_TRUE(WriteFileAtomically(fresh, "{\\rtf1}"));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

// The check a long run makes before it starts: the same refusals, plus a folder that is
// missing or not writable; "-" is standard output.
TEST_F(AtomicFileWriterTest, TheCheckBeforeALongRunSaysWhyInAdvance) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe"))).constData(), 0600), 0);
    EXPECT_EQ(CheckWriteDestination(file(QStringLiteral("pipe"))),
              QStringLiteral("it is a named pipe, not a file"));
    EXPECT_EQ(CheckWriteDestination(file(QStringLiteral("no/such/x.tee"))), ErrnoText(ENOENT));
    EXPECT_EQ(CheckWriteDestination(file(QStringLiteral("fine.tee"))), QString());
    EXPECT_EQ(CannotSaveMessage(QStringLiteral("-")), QString());
    EXPECT_EQ(CannotSaveMessage(QStringLiteral("/dev/null")),
              QStringLiteral("Cannot save \"/dev/null\": it is a device, not a file"));
}

} // namespace
