// Every file the programs write, aimed at what an attacker or a slip would put in its place:
// a link another user planted in a shared folder, a device node, a named pipe, a folder, a
// full file system. Each is refused with the file's name and a plain reason, and left as it
// was; an ordinary file is written, so a writer that refuses everything fails here too.
#include "diagnosis/report_export.h"
#include "diagnosis/report_file.h"
#include "oscillo/oscillogram_file_actions.h"
#include "oscillo/oscillogram_window.h"
#include "protocol/coloured_lines.h"
#include "protocol/write_destination.h"
#include "recording/autosave.h"
#include "recording/csv.h"
#include "recording/file.h"
#include "recording/journal.h"
#include "recording/recording.h"
#include "recording/samples.h"
#include "serial/port_names.h"
#include "shell/debug_menu.h"
#include "shell/settings_store.h"
#include "support/file_size_limit.h"
#include "support/live_rig.h"
#include "unitsim/unit_simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// A user other than the one running the tests (nobody).
constexpr uid_t OtherUser = 65534;
constexpr int SimulatorCom = 121;
const QDateTime JournalClock(QDate(2024, 12, 9), QTime(14, 5, 33, 250));

enum class Spot { Ordinary, PlantedLink, Device, Fifo, Folder, FullDisk };

const char* spotName(Spot s) {
    switch (s) {
    case Spot::Ordinary:
        return "OrdinaryFile";
    case Spot::PlantedLink:
        return "PlantedLink";
    case Spot::Device:
        return "DeviceNode";
    case Spot::Fifo:
        return "NamedPipe";
    case Spot::Folder:
        return "Folder";
    case Spot::FullDisk:
        return "FullDisk";
    }
    return "";
}

QString text(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writePlain(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Runs a program to its end (bounded); what it printed goes to err (and out).
int runProgram(const QString& program, const QStringList& args, const QString& dir, QString& err,
               QString* out = nullptr) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    err = QString::fromLocal8Bit(p.readAllStandardError());
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// What a writer gets: the folder of its file and the file's whole path. It answers the
// message it reported, or an empty string when it wrote the file.
struct Target {
    QString folder;
    QString path;
    QString inputTee; // an oscillogram file, for the programs that read one
};

struct Writer {
    const char* name;
    // The file's name in the folder; the journal chooses its own from the clock.
    std::function<QString()> file;
    std::function<QString(const Target&)> write;
    // Its file is always new: nothing of that name is there to be replaced.
    bool freshName = false;
    // Writes only after a run against a unit (the simulator is started for it).
    bool needsUnit = false;
};

QString fixedName(const char* name) {
    return QString::fromUtf8(name);
}

// The fault-code report with a line of each kind.
const ColouredLines& sampleReport() {
    static ColouredLines* report = [] {
        auto* r = new ColouredLines;
        r->add(ColouredLines::Red, QStringLiteral(" 4- 3: Throttle position sensor (TPS)"));
        r->add(ColouredLines::Green, QStringLiteral(" 5- 5: Normal operation"));
        return r;
    }();
    return *report;
}

// One oscillogram window's file commands: the smallest real object that draws pictures.
QString withWindow(const std::function<void(OscilloFileActions&)>& act) {
    TFormOscillo window(nullptr);
    FillSample(window.recording(), 200);
    OscilloFileActions files(window, 2, {}, [] { return JournalClock; });
    try {
        act(files);
    } catch (const std::exception& e) {
        return text(e);
    }
    return {};
}

QString logger(const Target& t, const char* option) {
    QString err;
    const int code = runProgram(QStringLiteral(ZV_LOGGER_PATH),
                                {"--port", QStringLiteral("COM%1").arg(SimulatorCom), "--registers",
                                 "0x0C", "--duration", "1s", QString::fromLatin1(option), t.path},
                                QDir::tempPath(), err);
    return code == 0 ? QString() : err;
}

const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"Settings", [] { return fixedName("HKEY_LOCAL_MACHINE.ini"); },
         [](const Target& t) {
             try {
                 StoreSettings(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ZedoVudera"), 7,
                               t.folder);
             } catch (const std::exception& e) {
                 return text(e);
             }
             return QString();
         }},
        {"DiagnosticResult", [] { return fixedName("Diagnostic Result.rtf"); },
         [](const Target& t) {
             try {
                 saveDiagnosticResult(sampleReport(), t.path);
             } catch (const EReportSave& e) {
                 return e.message();
             }
             return QString();
         }},
        {"ScanResult", [] { return fixedName("Scan_Result.rtf"); },
         [](const Target& t) {
             // The scan keeps its result with the debug log's own save.
             DebugLog log;
             log.add(ColouredLines::Blue, QStringLiteral("5A 01"));
             QString error;
             return log.saveRtf(t.path, &error) ? QString() : error;
         }},
        {"DebugLogSave", [] { return fixedName("Log.rtf"); },
         [](const Target& t) {
             DebugLog log;
             log.add(ColouredLines::Navy, QStringLiteral("Set_Module"));
             try {
                 Save_debugClick(log, [&t] { return t.path; });
             } catch (const std::exception& e) {
                 return text(e);
             }
             return QString();
         }},
        {"ReportSaveAsRtf", [] { return fixedName("report.rtf"); },
         [](const Target& t) {
             QString error;
             return SaveReportAs(sampleReport(), t.path, ReportFormat::Rtf, &error) ? QString()
                                                                                    : error;
         }},
        {"ReportSaveAsText", [] { return fixedName("report.txt"); },
         [](const Target& t) {
             QString error;
             return SaveReportAs(sampleReport(), t.path, ReportFormat::PlainText, &error)
                        ? QString()
                        : error;
         }},
        {"ReportSaveAsPdf", [] { return fixedName("report.pdf"); },
         [](const Target& t) {
             QString error;
             return SaveReportAs(sampleReport(), t.path, ReportFormat::Pdf, &error) ? QString()
                                                                                    : error;
         }},
        {"OscillogramBinary", [] { return fixedName("trip.tee"); },
         [](const Target& t) {
             return withWindow([&t](OscilloFileActions& f) {
                 f.saveAs(t.path, OscilloFileActions::SaveType::Oscillogram);
             });
         }},
        {"OscillogramAutosaveText", [] { return fixedName("trip.tee"); },
         [](const Target& t) {
             return withWindow([&t](OscilloFileActions& f) { f.SaveOscillo(t.path); });
         }},
        {"PicturePng", [] { return fixedName("chart.png"); },
         [](const Target& t) {
             return withWindow([&t](OscilloFileActions& f) {
                 f.saveAs(t.path, OscilloFileActions::SaveType::Png);
             });
         }},
        {"PictureSvg", [] { return fixedName("chart.svg"); },
         [](const Target& t) {
             return withWindow([&t](OscilloFileActions& f) {
                 f.saveAs(t.path, OscilloFileActions::SaveType::Svg);
             });
         }},
        {"PicturePdf", [] { return fixedName("chart.pdf"); },
         [](const Target& t) {
             return withWindow([&t](OscilloFileActions& f) {
                 f.saveAs(t.path, OscilloFileActions::SaveType::Pdf);
             });
         }},
        {"CsvExport", [] { return fixedName("trip.csv"); },
         [](const Target& t) {
             return withWindow([&t](OscilloFileActions& f) {
                 f.saveAs(t.path, OscilloFileActions::SaveType::Csv);
             });
         }},
        {"Journal",
         [] {
             return QStringLiteral("%1-%2-m2.tee")
                 .arg(QLocale::c().toString(JournalClock, QStringLiteral("yyyyMMdd-HHmmss-zzz")))
                 .arg(QCoreApplication::applicationPid());
         },
         [](const Target& t) {
             OscRecording recording;
             FillSample(recording, 200);
             OscJournal journal(recording, t.folder, 2, [] { return JournalClock; });
             return journal.flush() ? QString() : journal.lastError();
         },
         true},
        {"LoggerOut", [] { return fixedName("drive.tee"); },
         [](const Target& t) { return logger(t, "--out"); }, false, true},
        {"LoggerCsv", [] { return fixedName("drive.csv"); },
         [](const Target& t) { return logger(t, "--csv"); }, false, true},
        {"ExportCsvCommand", [] { return fixedName("trip.csv"); },
         [](const Target& t) {
             QString err;
             const int code = runProgram(QStringLiteral(ZV_PROGRAM_PATH),
                                         {"--export-csv", t.inputTee, t.path}, t.folder, err);
             return code == 0 ? QString() : err;
         }},
    };
    return all;
}

struct Case {
    std::size_t writer;
    Spot spot;
    std::string name;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (std::size_t w = 0; w < writers().size(); ++w)
        for (Spot s : {Spot::Ordinary, Spot::PlantedLink, Spot::Device, Spot::Fifo, Spot::Folder,
                       Spot::FullDisk}) {
            // The logger's writing itself is the saves above; its ordinary run is the
            // logger's own test.
            if (writers()[w].needsUnit && s == Spot::Ordinary)
                continue;
            cases.push_back({w, s, std::string(writers()[w].name) + "_" + spotName(s)});
        }
    return cases;
}

// What a path is, without following it: enough to see that nothing changed.
struct Snapshot {
    bool exists = false;
    mode_t type = 0;
    dev_t rdev = 0;
    QByteArray linkTarget;
    QByteArray content;
    QStringList inside;

    static Snapshot of(const QString& path) {
        Snapshot s;
        const QByteArray native = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(native.constData(), &st) != 0)
            return s;
        s.exists = true;
        s.type = st.st_mode & S_IFMT;
        s.rdev = st.st_rdev;
        if (S_ISLNK(st.st_mode))
            s.linkTarget = QFile::encodeName(QFileInfo(path).symLinkTarget());
        if (S_ISREG(st.st_mode))
            s.content = readAll(path);
        if (S_ISDIR(st.st_mode))
            s.inside = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                            QDir::System);
        return s;
    }
    bool operator==(const Snapshot&) const = default;
};

QStringList listing(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                               QDir::System);
}

class WriterDestinations : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(home.isValid());
        // The programs read an oscillogram too; it lies outside the folder under test.
        input = root.filePath(QStringLiteral("input.tee"));
        OscRecording rec;
        FillSample(rec, 200);
        ASSERT_TRUE(saveOscillogram(rec, input, OscEncoding::Binary, {JournalClock, 2}));
    }
    void TearDown() override {
        if (mounted)
            ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
        if (sim)
            sim->stop();
    }

    // A folder where the case's spot is shared: sticky and writable by everyone.
    void makeFolder(Spot spot) {
        folder = root.filePath(QStringLiteral("place"));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (spot == Spot::PlantedLink) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
        }
        // A small file system of its own where the system lets us; otherwise a file size
        // limit fails the writes the same way.
        if (spot == Spot::FullDisk)
            mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                              "size=256k") == 0;
    }

    void place(Spot spot, const QString& path, bool freshName) {
        const QByteArray native = QFile::encodeName(path);
        switch (spot) {
        case Spot::Ordinary:
        case Spot::FullDisk:
            if (!freshName) {
                ASSERT_TRUE(writePlain(path, "; the old file\n"));
            }
            break;
        case Spot::PlantedLink: {
            // Root's own file, which the link leads to.
            victim = root.filePath(QStringLiteral("root-only"));
            ASSERT_TRUE(writePlain(victim, "root's own file\n"));
            ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), native.constData()), 0);
            ASSERT_EQ(::lchown(native.constData(), OtherUser, OtherUser), 0) << strerror(errno);
            break;
        }
        case Spot::Device:
            // The full device itself where nodes may be made; else a link of ours to it.
            if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
                ASSERT_EQ(::symlink("/dev/full", native.constData()), 0);
            }
            break;
        case Spot::Fifo:
            ASSERT_EQ(::mkfifo(native.constData(), 0666), 0);
            break;
        case Spot::Folder:
            ASSERT_TRUE(QDir().mkpath(path));
            ASSERT_TRUE(writePlain(path + QStringLiteral("/kept"), "kept"));
            break;
        }
        if (spot == Spot::FullDisk && mounted) {
            // Fill what is left.
            const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/filler")).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            const QByteArray block(4096, 'f');
            while (::write(fd, block.constData(), block.size()) > 0) {
            }
            ::close(fd);
        }
    }

    void startSimulator() {
        unitsim::SimConfig config = unitsim::SimConfig::defaults();
        config.com = SimulatorCom;
        config.portsDir = ZvConfigDir() + QStringLiteral("/ports");
        config.framesPerSecond = 20;
        sim = std::make_unique<unitsim::UnitSimulator>(config);
        QString error;
        ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    }

    QTemporaryDir root;
    ScopedConfigHome home;
    QString folder;
    QString input;
    QString victim;
    bool mounted = false;
    std::unique_ptr<unitsim::UnitSimulator> sim;
};

TEST_P(WriterDestinations, RefusedWithTheNameAndAReasonAndLeftAsItWas) {
    const Case& c = GetParam();
    const Writer& writer = writers()[c.writer];
    ASSERT_NO_FATAL_FAILURE(makeFolder(c.spot));
    const QString path = QDir(folder).filePath(writer.file());
    ASSERT_NO_FATAL_FAILURE(place(c.spot, path, writer.freshName));
    if (writer.needsUnit && c.spot == Spot::FullDisk) {
        ASSERT_NO_FATAL_FAILURE(startSimulator());
    }

    const Snapshot before = Snapshot::of(path);
    const QByteArray victimBefore = victim.isEmpty() ? QByteArray() : readAll(victim);
    const QStringList around = listing(folder);

    QString message;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (c.spot == Spot::FullDisk && !mounted)
            limit = std::make_unique<FileSizeLimit>(1);
        message = writer.write({folder, path, input});
    }

    if (c.spot == Spot::Ordinary) {
        EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        const Snapshot after = Snapshot::of(path);
        EXPECT_EQ(after.type, mode_t(S_IFREG));
        EXPECT_FALSE(after.content.isEmpty());
        EXPECT_NE(after.content, before.content);
        return;
    }

    ASSERT_FALSE(message.isEmpty()) << "written: nothing reported";
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(message.contains(shown)) << message.toStdString();
    QString reason;
    switch (c.spot) {
    case Spot::Ordinary:
        break;
    case Spot::PlantedLink:
        reason = QStringLiteral("another user");
        break;
    case Spot::Device:
        reason = QStringLiteral("a device");
        break;
    case Spot::Fifo:
        reason = QStringLiteral("a named pipe");
        break;
    case Spot::Folder:
        reason = QStringLiteral("a folder");
        break;
    case Spot::FullDisk:
        reason = ErrnoText(mounted ? ENOSPC : EFBIG);
        break;
    }
    EXPECT_TRUE(message.contains(reason))
        << "reason \"" << reason.toStdString() << "\" not in: " << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << message.toStdString();

    if (writer.freshName && c.spot == Spot::FullDisk)
        return; // a journal keeps what it got before the disk filled up
    EXPECT_EQ(Snapshot::of(path), before);
    if (!victim.isEmpty()) {
        EXPECT_EQ(readAll(victim), victimBefore);
    }
    EXPECT_EQ(listing(folder), around) << "something was left beside the file";
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterDestinations, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return info.param.name; });

// Standard output for "-": the command line's CSV export writes the table there.
TEST(CommandLineExport, DashWritesTheTableToStandardOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("input.tee"));
    OscRecording rec;
    FillSample(rec, 50);
    ASSERT_TRUE(saveOscillogram(rec, input, OscEncoding::Binary, {JournalClock, 2}));
    QString err, out;
    EXPECT_EQ(runProgram(QStringLiteral(ZV_PROGRAM_PATH), {"--export-csv", input, "-"}, dir.path(),
                         err, &out),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Time (ms),Wall clock,"))) << out.toStdString();
    EXPECT_GT(out.count(QLatin1Char('\n')), 50);
    EXPECT_EQ(listing(dir.path()), QStringList{QStringLiteral("input.tee")});
}

// The automatic save picks its own name: one that a link already holds, even a link that
// leads nowhere, counts as taken.
TEST(AutosaveName, ANameALinkHoldsIsTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral(" ECU Reading Sensors_09-12-2024 14_05_33.tee");
    ASSERT_EQ(
        ::symlink("/nonexistent/elsewhere", QFile::encodeName(dir.filePath(name)).constData()), 0);
    EXPECT_EQ(OscAutosave::FreePath(dir.path(), name),
              dir.filePath(QStringLiteral(" ECU Reading Sensors_09-12-2024 14_05_33 (2).tee")));
}

} // namespace
