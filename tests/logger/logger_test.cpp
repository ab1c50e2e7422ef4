// zedovudera-log: its command line, and the program itself against the unit simulator on a
// pseudo-terminal (real time: a ten-second recording).
#include "logger/logger_options.h"
#include "recording/file.h"
#include "serial/port_names.h"
#include "support/case_name.h"
#include "support/live_rig.h"
#include "support/wait_until.h"
#include "unitsim/unit_simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

// ---- the command line

struct ParseCase {
    // Case label; PrintTo prints it, so a failing instance is reported by this name.
    const char* name;
    QStringList args;
    int exitCode;      // when the arguments are refused (or help)
    const char* error; // part of the message
};
// Lets GoogleTest print a case by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

// Every row must be refused: no options, the expected exit code, and the message fragment in the
// text. The Help row shows that help also yields no options, with exit 0 and the usage text.
TEST_P(ParseTable, RefusesWithAClearMessage) {
    const ParseCase& c = GetParam();
    // The program name goes first, as in every call of the parser in this file.
    const LoggerParse p = ParseLoggerArguments(QStringList{"zedovudera-log"} + c.args);
    EXPECT_FALSE(p.options.has_value());
    EXPECT_EQ(p.exitCode, c.exitCode);
    EXPECT_TRUE(p.text.contains(QString::fromUtf8(c.error))) << p.text.toStdString();
}

// The Help row's fragment "--clear-faults" checks that the help text lists that option.
INSTANTIATE_TEST_SUITE_P(
    Logger, ParseTable,
    ::testing::Values(
        ParseCase{"NoPort", {"--out", "a.tee"}, 1, "--port is required"},
        ParseCase{"BadPort", {"--port", "LPT1", "--out", "a.tee"}, 1, "'LPT1' is no serial port"},
        ParseCase{"BadUnit",
                  {"--port", "5", "--unit", "abs", "--out", "a.tee"},
                  1,
                  "--unit is ecu or at"},
        ParseCase{"BadDuration",
                  {"--port", "5", "--duration", "5x", "--out", "a.tee"},
                  1,
                  "'5x' is no duration"},
        ParseCase{"NothingToWrite", {"--port", "5"}, 1, "nothing to write"},
        ParseCase{"BadCsvFormat",
                  {"--port", "5", "--csv", "a.csv", "--csv-format", "excel"},
                  1,
                  "--csv-format is point or locale"},
        ParseCase{"UnknownOption", {"--port", "5", "--colour"}, 1, "colour"},
        ParseCase{"Help", {"--help"}, 0, "--clear-faults"}),
    CaseName());

TEST(LoggerOptions, PortsDurationsAndWhatNeedsAStream) {
    // The COM prefix is matched in either case and a bare number is accepted; "COM0" parses to 0
    // here.
    EXPECT_EQ(ParsePort("COM5"), 5);
    EXPECT_EQ(ParsePort("com117"), 117);
    EXPECT_EQ(ParsePort("7"), 7);
    // Device paths are accepted too and map to the numbers asserted here.
    EXPECT_EQ(ParsePort("/dev/ttyUSB0"), 33);
    EXPECT_EQ(ParsePort("/dev/ttyACM1"), 66);
    EXPECT_EQ(ParsePort("COM0"), 0);
    // -1 marks a refused text, because the optional result is compared through value_or(-1). A
    // bare "10" counts as seconds (10000 ms), "1.5s" allows a fraction (1500), and "1h30m" adds
    // its parts (3600000 + 1800000 = 5400000). Empty text, a lone unit, an inner space, a sign and
    // a zero length are all refused.
    const std::pair<const char*, std::int64_t> durations[] = {
        {"30m", 1800000}, {"90s", 90000}, {"1h30m", 5400000}, {"250ms", 250},
        {"10", 10000},    {"1.5s", 1500}, {"2h", 7200000},    {"", -1},
        {"m", -1},        {"5 m", -1},    {"-3", -1},         {"0s", -1}};
    for (const auto& [text, ms] : durations) {
        const auto got = ParseDuration(text);
        EXPECT_EQ(got.value_or(-1), ms) << text;
    }
    // --faults alone is a complete command that needs no data stream.
    const LoggerParse faultsOnly =
        ParseLoggerArguments({"zedovudera-log", "--port", "COM5", "--faults"});
    ASSERT_TRUE(faultsOnly.options);
    EXPECT_FALSE(faultsOnly.options->stream);
    // "--unit AT" is accepted in capitals, although the refusal message spells it in lower case.
    // The register list is split at the comma, with the space dropped.
    QStringList args{"zedovudera-log", "--port",         "COM5",       "--unit", "AT",
                     "--registers",    "0x0C, Throttle", "--duration", "30m"};
    args << "--out"
         << "drive.tee"
         << "--csv"
         << "drive.csv";
    const LoggerParse full = ParseLoggerArguments(args);
    ASSERT_TRUE(full.options);
    EXPECT_EQ(full.options->module, 3);
    EXPECT_EQ(full.options->registers, (QStringList{"0x0C", "Throttle"}));
    EXPECT_EQ(full.options->durationMs, 1800000);
    // Writing a .tee or a CSV file needs the stream; the CSV defaults to the point format.
    EXPECT_TRUE(full.options->stream);
    EXPECT_FALSE(full.options->csvLocale);
    // args is appended to in place, so this parse sees the whole command above plus the format
    // option.
    const LoggerParse local = ParseLoggerArguments(args << "--csv-format"
                                                        << "locale");
    ASSERT_TRUE(local.options);
    EXPECT_TRUE(local.options->csvLocale);
}

// ---- the program

class LoggerRun : public ::testing::Test {
protected:
    // The simulated unit's port; the logger reaches it as "COM118" or "118", while COM119 has no
    // simulator behind it.
    static constexpr int Com = 118;

    // The simulator's port goes under the configuration directory's ports folder, so the logger's
    // port name finds it. The frame counts below are derived from 20 frames a second: 10 s gives
    // about 200 frames, 4 s about 80.
    bool startSimulator(unitsim::SimConfig config = unitsim::SimConfig::defaults()) {
        config.com = Com;
        config.portsDir = ZvConfigDir() + QStringLiteral("/ports");
        config.framesPerSecond = 20;
        sim = std::make_unique<unitsim::UnitSimulator>(config);
        QString error;
        // A failed start is reported with its error text and also returned, so the caller can stop
        // with ASSERT.
        const bool ok = sim->start(&error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    // Runs the logger to its end (bounded); during() runs once it is started.
    int run(const QStringList& args, const std::function<void(QProcess&)>& during = {},
            int timeoutMs = 60000) {
        // Relative paths handed to the logger resolve inside the temporary directory.
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(ZV_LOGGER_PATH), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        // during() runs while the logger is alive, so it can signal the logger or stop the
        // simulator under it; waitForFinished only starts once it returns.
        if (during)
            during(p);
        EXPECT_TRUE(p.waitForFinished(timeoutMs)) << "the logger did not end";
        // Output is read only after the process ends; both channels are kept for the assertions.
        out = QString::fromLocal8Bit(p.readAllStandardOutput());
        err = QString::fromLocal8Bit(p.readAllStandardError());
        // A crash or kill yields -1, so it can never be mistaken for one of the program's own exit
        // codes.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Lives as long as the fixture, covering the simulator and every logger run.
    ScopedConfigHome home;
    QTemporaryDir dir;
    // Runs until the fixture ends unless a test stops it.
    std::unique_ptr<unitsim::UnitSimulator> sim;
    // Hold the output of the last run() only; each run overwrites them.
    QString out, err;
};

TEST_F(LoggerRun, RecordsTenSecondsIntoAFileTheProgramLoadsAndACsv) {
    ASSERT_TRUE(startSimulator());
    const int code =
        run({"--port", QStringLiteral("COM%1").arg(Com), "--unit", "ecu", "--registers", "all",
             "--duration", "10s", "--out", path("drive.tee"), "--csv", path("drive.csv")},
            [&](QProcess& p) {
                // A mark once the stream runs: after start-up, a few seconds in.
                waitUntil([&] { return sim->framesSent() > 40; }, 30000);
                ::kill(pid_t(p.processId()), SIGUSR1);
            });
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("mark 1 at"))) << err.toStdString();

    OscDocument doc;
    const OscFileResult loaded = loadOscillogram(path("drive.tee"), doc);
    ASSERT_TRUE(loaded) << loaded.error.toStdString();
    // "--unit ecu" comes back from the file as module 2.
    EXPECT_EQ(doc.module, 2);
    ASSERT_FALSE(doc.series.empty());
    // busiest is the largest point count of any series; lastX is the latest point time over all
    // series, the recording's end in ms.
    std::size_t busiest = 0;
    std::int64_t lastX = 0;
    for (const auto& s : doc.series) {
        busiest = std::max(busiest, s.points.size());
        if (!s.points.empty())
            lastX = std::max(lastX, s.points.last().x);
    }
    // Twenty frames a second for ten seconds, a value series a point per frame (lamps and
    // the link's own lines get points only when they change or once a second).
    EXPECT_GT(busiest, 150u);
    // The last point lies within 1500 ms of the ten-second duration.
    EXPECT_NEAR(double(lastX), 10000.0, 1500.0);
    // The SIGUSR1 mark is in the file, inside the recording, numbered 1.
    ASSERT_EQ(doc.eventMarks.size(), 1u);
    EXPECT_EQ(doc.eventMarks[0].number, 1);
    EXPECT_GT(doc.eventMarks[0].x, 0);
    EXPECT_LT(doc.eventMarks[0].x, lastX);

    QFile csv(path("drive.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    ASSERT_GT(rows.size(), 150);
    // Time and wall clock come first, then one column per series, then Mark last. That gives at
    // least the series count plus 2 commas.
    EXPECT_TRUE(rows[0].startsWith("Time (ms),Wall clock,")) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].endsWith(",Mark")) << rows[0].toStdString();
    EXPECT_GE(rows[0].count(','), qsizetype(doc.series.size()) + 2);
    // The mark's row: at the mark's time, the mark's number in the last column.
    const QByteArray markRow = QByteArray::number(doc.eventMarks[0].x) + ',';
    const auto marked = std::find_if(rows.begin(), rows.end(), [&](const QByteArray& r) {
        return r.startsWith(markRow) && r.endsWith(",1");
    });
    EXPECT_NE(marked, rows.end());
}

TEST_F(LoggerRun, WatchesTheLinkForAWhileAndMarksOnSigusr1) {
    ASSERT_TRUE(startSimulator());
    const int code = run({"--port", QStringLiteral("COM%1").arg(Com), "--registers", "0x0C,0x0D",
                          "--duration", "4s"},
                         [&](QProcess& p) {
                             // More than 20 frames is about one second in, at 20 frames a second.
                             waitUntil([&] { return sim->framesSent() > 20; }, 30000);
                             ::kill(pid_t(p.processId()), SIGUSR1);
                         });
    // There is neither --out nor --csv here, yet the run is accepted and ends with exit 0.
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("mark 1 at"))) << err.toStdString();
    // About 4 s at 20 frames a second, and no progress line when stderr is no terminal.
    const QRegularExpression summary(QStringLiteral("(\\d+) frames, 0 rejected, (\\d+) points"));
    const QRegularExpressionMatch m = summary.match(err);
    ASSERT_TRUE(m.hasMatch()) << err.toStdString();
    // 4 s times 20 frames is 80, allowed to vary by 20.
    EXPECT_NEAR(m.captured(1).toDouble(), 80.0, 20.0);
    EXPECT_FALSE(err.contains(QLatin1Char('\r')));
}

TEST_F(LoggerRun, ALostLinkKeepsWhatWasRecordedAndSaysSoInItsStatus) {
    ASSERT_TRUE(startSimulator());
    QStringList args{"--port",    QString::number(Com), "--registers",
                     "0x0C,0x0D", "--duration",         "60s"};
    args << "--out" << path("lost.tee");
    const int code = run(args, [&](QProcess&) {
        waitUntil([&] { return sim->framesSent() > 30; }, 30000);
        sim->stop(); // the cable goes
    });
    // A link lost mid-run gives exit 4, and the file written so far still loads.
    EXPECT_EQ(code, 4) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("ECU closed communication unexpectedly.")));
    OscDocument doc;
    ASSERT_TRUE(loadOscillogram(path("lost.tee"), doc));
    std::size_t points = 0;
    for (const auto& s : doc.series)
        points += s.points.size();
    // At least 30 points are summed over all series, in line with the more than 30 frames sent
    // before the stop.
    EXPECT_GE(points, 30u);
}

TEST_F(LoggerRun, PortErrorAndSilentUnitsHaveTheirExitCodes) {
    // COM119 has no simulator, so the run gives exit 2. The advice points at --port, not at
    // reconnecting.
    EXPECT_EQ(run({"--port", "COM119", "--faults"}), 2) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Cannot open port"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("--port"))) << "advice for the command line";
    EXPECT_FALSE(err.contains(QStringLiteral("Reconnect"))) << err.toStdString();

    // With both units absent the port opens but nothing answers, giving exit 3.
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.ecu.present = false;
    config.at.present = false;
    ASSERT_TRUE(startSimulator(config));
    EXPECT_EQ(run({"--port", QString::number(Com), "--duration", "5s"}), 3) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("did not answer"))) << err.toStdString();
    // An unwritable --out ends the run with 1, not 3, and names the path with the system's reason.
    EXPECT_EQ(run({"--port", QString::number(Com), "--out", path("no/such/dir/x.tee")}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Cannot save \"%1\": No such file or directory")
                                 .arg(path("no/such/dir/x.tee"))))
        << err.toStdString();
}

TEST_F(LoggerRun, FaultCodesArePrintedAndCleared) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    // The simulated ECU holds one stored fault; --faults prints it on standard output and exits 0.
    config.ecu.faults = {{0x43, 3}};
    ASSERT_TRUE(startSimulator(config));
    EXPECT_EQ(run({"--port", QString::number(Com), "--faults"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("4- 3: Throttle position sensor (TPS)")))
        << out.toStdString();
    // After --clear-faults the listing shows the normal-operation line and no longer the throttle
    // fault; out holds this second run only.
    EXPECT_EQ(run({"--port", QString::number(Com), "--clear-faults"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Clear self-diagnoctic data..."))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("5- 5: Normal operation"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Throttle position sensor")));
}

} // namespace
