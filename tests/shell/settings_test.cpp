/*
 * Tests how the communication port is read from and written to INI files named after a
 * registry-style root, inside a temporary configuration directory. LoadSettings runs as a
 * parameterized table: each row may write one root file, loads a key path, then checks either the
 * port or the EMopa error number. The StoreSettings tests write through the store and read back
 * with LoadSettings or QSettings. They also cover a folder where the file belongs, a configuration
 * directory that cannot be made, and a write cut short by a file-size limit.
 */
#include "protocol/packet_error.h"
#include "shell/settings_store.h"
#include "support/case_name.h"
#include "support/gtest_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

struct LoadCase {
    const char* name;
    const char* file;    // root file to write, empty: none
    const char* content; // its text
    const char* keyPath;
    int port;  // expected when no error
    int error; // expected EMopa number, 0: none
};
// Lets gtest print a row by its name instead of its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

// The root before the first backslash picks the file, so "hkey_local_machine\..." still reads
// HKEY_LOCAL_MACHINE.ini and an unknown root reads HKEY_CURRENT_USER.ini. A missing section gives
// port 0 with no error, but a section whose Port is absent, not an integer or a list fails with
// 17.
const LoadCase LoadCases[] = {
    {"NoFileMeansNoPort", "", "", "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera", 0, 0},
    {"MissingKeyMeansNoPort", "HKEY_LOCAL_MACHINE.ini", "[Other]\nPort=3\n",
     "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera", 0, 0},
    {"StoredPort", "HKEY_LOCAL_MACHINE.ini", "[Software/ZedoVudera/Communication]\nPort=7\n",
     "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera", 7, 0},
    {"AsQSettingsWritesIt", "HKEY_LOCAL_MACHINE.ini",
     "[Software]\nZedoVudera\\Communication\\Port=12\n", "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera",
     12, 0},
    {"PortNotAnInteger", "HKEY_LOCAL_MACHINE.ini",
     "[Software/ZedoVudera/Communication]\nPort=COM3\n", "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera",
     0, 17},
    {"PortAList", "HKEY_LOCAL_MACHINE.ini", "[Software/ZedoVudera/Communication]\nPort=3, 4\n",
     "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera", 0, 17},
    {"PortMissingInAnExistingKey", "HKEY_LOCAL_MACHINE.ini",
     "[Software/ZedoVudera/Communication]\nBaud=9600\n", "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera",
     0, 17},
    {"RootInLowerCase", "HKEY_LOCAL_MACHINE.ini", "[Software/ZedoVudera/Communication]\nPort=4\n",
     "hkey_local_machine\\Software\\ZedoVudera", 4, 0},
    {"UnknownRootReadsCurrentUser", "HKEY_CURRENT_USER.ini",
     "[Software/ZedoVudera/Communication]\nPort=5\n", "HKEY_SOMEWHERE\\Software\\ZedoVudera", 5, 0},
    {"ClassesRoot", "HKEY_CLASSES_ROOT.ini", "[Software/ZedoVudera/Communication]\nPort=6\n",
     "HKEY_CLASSES_ROOT\\Software\\ZedoVudera", 6, 0},
    {"TrailingBackslash", "HKEY_LOCAL_MACHINE.ini", "[Software/ZedoVudera/Communication]\nPort=8\n",
     "HKEY_LOCAL_MACHINE\\Software\\ZedoVudera\\", 8, 0},
    {"NoBackslashOpensNothing", "HKEY_CURRENT_USER.ini",
     "[Software/ZedoVudera/Communication]\nPort=9\n", "HKEY_CURRENT_USER", 0, 0},
};

class LoadSettingsTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsTable, ReadsThePortOrFails) {
    const LoadCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The NoFileMeansNoPort row has an empty file name and leaves the directory empty.
    if (*c.file) {
        QFile f(dir.path() + QLatin1Char('/') + QLatin1String(c.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // f closes at the end of this block, so the text is on disk before LoadSettings opens it.
        f.write(c.content);
    }
    // error stays empty when nothing is thrown; port starts at -1, so a row expecting 0 fails if
    // LoadSettings never returned.
    std::optional<int> error;
    int port = -1;
    try {
        port = LoadSettings(QString::fromUtf8(c.keyPath), dir.path());
    } catch (const EMopa& e) {
        error = e.ErrorNumber;
        // Every load failure carries this same message, whatever its number.
        EXPECT_STREQ(e.what(), "Failed to load settings");
    }
    if (c.error) {
        EXPECT_EQ(error, c.error);
    } else {
        EXPECT_FALSE(error.has_value());
        EXPECT_EQ(port, c.port);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, LoadSettingsTable, ::testing::ValuesIn(LoadCases), CaseName());

class StoreSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // For example, "HKEY_LOCAL_MACHINE" gives "<dir>/HKEY_LOCAL_MACHINE.ini".
    QString file(const char* root) const {
        return dir.path() + QLatin1Char('/') + QLatin1String(root) + QStringLiteral(".ini");
    }
    QTemporaryDir dir;
};

TEST_F(StoreSettingsTest, RoundTripKeepsOtherEntries) {
    {
        QFile f(file("HKEY_LOCAL_MACHINE"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Other]\nKeep=1\n");
    }
    StoreSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZedoVudera"), 117, dir.path());
    EXPECT_EQ(LoadSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZedoVudera"), dir.path()),
              117);
    QSettings ini(file("HKEY_LOCAL_MACHINE"), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Software/ZedoVudera/Communication/Port")).toInt(), 117);
    // The store keeps sections it does not own.
    EXPECT_EQ(ini.value(QStringLiteral("Other/Keep")).toInt(), 1);
    // Another root is another file.
    EXPECT_FALSE(QFile::exists(file("HKEY_CURRENT_USER")));
}

TEST_F(StoreSettingsTest, CreatesTheConfigDirectory) {
    // The nested directory does not exist yet, so StoreSettings has to make it; the load then uses
    // a lower-case root to show both forms reach the same file.
    const QString nested = dir.path() + QStringLiteral("/ZedoVudera");
    StoreSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\ZedoVudera"), 3, nested);
    EXPECT_EQ(LoadSettings(QStringLiteral("hkey_current_user\\Software\\ZedoVudera"), nested), 3);
}

TEST_F(StoreSettingsTest, NoBackslashStoresNothing) {
    StoreSettings(QStringLiteral("HKEY_LOCAL_MACHINE"), 3, dir.path());
    // Without a backslash there is no root: no file of any name appears.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(StoreSettingsTest, AFolderInTheStoresPlaceIsNamedAndAStoreWithoutAFolderIsQuiet) {
    // A folder where the root file belongs is left alone, and the message says so.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("HKEY_LOCAL_MACHINE.ini")));
    try {
        StoreSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZedoVudera"), 4, dir.path());
        // Reached only if the store did not throw.
        ADD_FAILURE() << "stored";
    } catch (const EStoreSettings& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Failed to store settings: " + file("HKEY_LOCAL_MACHINE").toStdString() +
                      ": it is a folder");
    }
    EXPECT_TRUE(QFileInfo(file("HKEY_LOCAL_MACHINE")).isDir());
    // A configuration directory that cannot be made (a file is in its way).
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The directory would sit below a regular file and cannot be made; the store gives up without
    // throwing.
    EXPECT_NO_THROW(StoreSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\ZedoVudera"), 4,
                                  blocker.fileName() + QStringLiteral("/ZedoVudera")));
}

TEST_F(StoreSettingsTest, AWriteThatFailsKeepsTheOldStoreAndSaysWhereAndWhy) {
    const QString path = file("HKEY_LOCAL_MACHINE");
    const QByteArray old = "[Software/ZedoVudera/Communication]\nPort=7\n[Other]\nKeep=1\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    std::string what;
    int number = 0;
    {
        // No file may grow past 16 bytes: every write of the store fails.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto* handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
        try {
            StoreSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZedoVudera"), 117,
                          dir.path());
        } catch (const EMopa& e) {
            what = e.what();
            number = e.ErrorNumber;
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    // Store failures carry 16, while load failures carry 17.
    EXPECT_EQ(number, 16);
    const std::string expected = "Failed to store settings: " + path.toStdString() + ": ";
    EXPECT_EQ(what.substr(0, expected.size()), expected);
    // The message names the file, and some reason must follow.
    EXPECT_GT(what.size(), expected.size()) << "no reason given";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old text is intact, and listing hidden files too shows that nothing else was left beside
    // it.
    EXPECT_EQ(f.readAll().toStdString(), old.toStdString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("HKEY_LOCAL_MACHINE.ini")});
}

} // namespace
