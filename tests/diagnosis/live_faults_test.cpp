// Fault-code reading over the real serial component, a pseudo-terminal and the unit
// simulator in fast mode.
#include "diagnosis/fault_reader.h"
#include "protocol/rtf_test_reader.h"
#include "support/engine_access.h"
#include "support/gtest_qt.h"
#include "support/live_rig.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int Com = 118;
const QString Starts = QStringLiteral(" engine starts passed.");
const QString Get = QStringLiteral("#000080 Get self-diagnoctic data...");
const QString PortLine =
    QStringLiteral("#FF0000 Com-port is not responding. Set correct port and make Reconnect.");

// Each test starts the unit simulator and lets the engine read faults through a FaultCodeReader
// that saves to the rig's home directory.
class LiveFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.home.isValid());
        // The reader is handed to the engine so that the start-up reads made by Initial go through
        // it.
        reader = std::make_unique<FaultCodeReader>(*rig.engine, report, path);
        rig.engine->setFaults(reader.get());
    }
    void startSimulator(unitsim::SimConfig config) {
        // fast is forced on whatever config the test passes.
        config.fast = true;
        QString error;
        ASSERT_TRUE(rig.startSimulator(config, &error)) << error.toStdString();
    }

    // "#RRGGBB text" per report line from line first on; headings as "#000080 heading".
    QStringList body(qsizetype first = 0) const {
        QStringList out;
        for (qsizetype i = first; i < report.count(); ++i) {
            QString text = report.line(i).text;
            // Headings are told apart from fault lines by the stamp's ".20" and ':', a leading
            // blank and no '-'. The '-' test is needed because fault lines such as " 2- 1: ..."
            // also start with a blank and hold ':'. section(' ', 0, 1) keeps the leading blank and
            // the short name, so an engine heading becomes "heading ECU".
            if (text.contains(QStringLiteral(".20")) && text.contains(QLatin1Char(':')) &&
                text.startsWith(QLatin1Char(' ')) && !text.contains(QLatin1Char('-')))
                text = QStringLiteral("heading") + text.section(QLatin1Char(' '), 0, 1);
            out << QStringLiteral("#%1 ")
                           .arg(report.line(i).colour, 6, 16, QLatin1Char('0'))
                           .toUpper() +
                       text;
        }
        return out;
    }
    QStringList fileLines() const { return readTestRtfTexts(path); }

    LiveRig rig{Com};
    QString path = rig.home.filePath(QStringLiteral("Diagnostic Result.rtf"));
    ColouredLines report;
    std::unique_ptr<FaultCodeReader> reader;
};

TEST_F(LiveFaults, StartUpReportsTheIdentificationAndTheStoredFaults) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    // Each pair is a code and its count, so 0xA3 with 12 prints as "10- 3" followed by 12. The
    // transmission's pair prints byte by byte as 10 and 11.
    config.ecu.faults = {{0x21, 5}, {0xA3, 12}, {0x15, 1}};
    config.ecu.ident = QByteArray::fromHex("4142434445464748494A4B4C4D4E4F505152535455FF");
    config.at.faults = {{0x0A, 0x0B}};
    startSimulator(config);

    rig.engine->Initial();

    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join("|").toStdString();
    const QStringList expected{
        "#000080 heading ECU",
        "#008000 ECU info: 4142434445464748494A4B4C4D4E4F505152535455FF",
        "#008000 ECU info as text: ABCDEFGHIJKLMNOPQRSTU",
        "#000080 heading ECU",
        Get,
        "#FF0000  2- 1: Ignition signal        5" + Starts,
        "#FF0000 10- 3: Park / neutral switch malfunction       12" + Starts,
        "#FF0000  1- 5: Unknown error has happened        1" + Starts,
        "#000080 heading AT",
        Get,
        "#000080   10: Unknown error.",
        "#000080   11: Unknown error.",
    };
    EXPECT_EQ(body(), expected);
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);

    QStringList texts;
    for (qsizetype i = 0; i < report.count(); ++i)
        texts << report.line(i).text;
    // The file's texts must match the report's exactly, headings included.
    EXPECT_EQ(fileLines(), texts);
}

TEST_F(LiveFaults, ClearingThenReadingGivesNormalOperation) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.ecu.faults = {{0x43, 3}};
    startSimulator(config);
    rig.port.DurIveRada.setActive(true);
    // The state is held at ssBusy around Set_Module and set back to ssIdle before the clicks,
    // which start readings of their own.
    LinkEngineTestAccess::LinkState(*rig.engine) = ssBusy;
    ASSERT_TRUE(rig.engine->Set_Module(ModuleEcu));
    LinkEngineTestAccess::LinkState(*rig.engine) = ssIdle;

    // The stored fault shows in the first reading. The clearing reply already reports normal
    // operation, and so does the reading after it.
    reader->GetCUErrorsClick();
    reader->ClearCUErrorsClick();
    reader->GetCUErrorsClick();

    const QString normal = "#FF0000  5- 5: Normal operation        0" + Starts;
    EXPECT_EQ(body(),
              (QStringList{"#000080 heading ECU", Get,
                           "#FF0000  4- 3: Throttle position sensor (TPS)        3" + Starts,
                           "#000080 heading ECU", "#000080 Clear self-diagnoctic data...", normal,
                           "#000080 heading ECU", Get, normal}));
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join("|").toStdString();
    // Three readings of three lines each.
    EXPECT_EQ(fileLines().size(), 9);
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);
}

TEST_F(LiveFaults, PulledCableDuringTheReadingIsReported) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.hangupAfterSeconds = 0.5;
    startSimulator(config);
    rig.port.DurIveRada.setActive(true);

    // No unit is selected, so nothing answers and the reading polls until the
    // cable goes.
    reader->GetCUErrorsClick();

    // The simulator's hang-up after half a second ends the polling. The line before the port line
    // reports the tries counted up to then, a count the test does not fix.
    EXPECT_TRUE(rig.sim->hungUp());
    EXPECT_TRUE(rig.engine->portLost());
    const QStringList lines = body();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith("#000080 Unit did not respond in tries:"))
        << lines.join("|").toStdString();
    EXPECT_EQ(lines.last(), PortLine);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty());
    EXPECT_EQ(rig.engine->LinkState(), ssIdle);
    // The file keeps every report line, including the port line written after the loss.
    EXPECT_EQ(fileLines().size(), lines.size());

    // A later reading on the lost port says so at once.
    reader->GetCUErrorsClick();
    // body(lines.size()) shows only the second reading, which is just its heading and the port
    // line.
    EXPECT_EQ(body(lines.size()), (QStringList{"#000080 heading ECU", PortLine}));
}

} // namespace
