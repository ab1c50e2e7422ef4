/*
 * Checks that saveDiagnosticResult writes a ColouredLines report to "Diagnostic Result.rtf" in the
 * current directory with each line in its colour, and that a failed save throws EReportSave naming
 * the file and leaves the earlier file as it was. The fixture moves into a fresh temporary
 * directory for each test and moves back afterwards, so the default name lands there. readBack
 * parses the written file with the test RTF reader.
 */
#include "diagnosis/report_file.h"
#include "protocol/coloured_lines.h"
#include "protocol/rtf_test_reader.h"
#include "support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs in a fresh temporary directory as the current one.
class ReportFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_old = QDir::currentPath();
        // The save without a path writes relative to the current directory, so the test cannot go
        // on if the switch fails.
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // Runs before m_dir is destroyed, so the temporary directory is no longer the current one when
    // it is removed.
    void TearDown() override { QDir::setCurrent(m_old); }

    static RtfTestDocument readBack(const QString& path) { return readTestRtfFile(path); }

    QTemporaryDir m_dir;
    QString m_old;
};

TEST_F(ReportFile, WritesTheReportWithColoursIntoTheCurrentDirectory) {
    ColouredLines report;
    report.add(ColouredLines::Navy, QStringLiteral(" ECU 17.05.2024 10:00:00"));
    // Braces and a backslash are RTF control characters; getting them back unchanged shows they
    // were escaped on writing.
    report.add(ColouredLines::Red, QStringLiteral(" 5- 5: Normal operation {ok} \\"));
    report.add(ColouredLines::Green, QStringLiteral("Список ошибок"));
    saveDiagnosticResult(report);

    const RtfTestDocument doc = readBack(m_dir.filePath(QStringLiteral("Diagnostic Result.rtf")));
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    EXPECT_EQ(doc.lines, (std::vector<RtfTestLine>{
                             {QStringLiteral(" ECU 17.05.2024 10:00:00"), 0x000080},
                             {QStringLiteral(" 5- 5: Normal operation {ok} \\"), 0xFF0000},
                             {QStringLiteral("Список ошибок"), 0x008000}}));

    // A later save replaces the file whole.
    report.add(ColouredLines::Navy, QStringLiteral("second"));
    saveDiagnosticResult(report);
    // Four lines, not 3 + 4 = 7: the second save rewrote the whole report rather than appending to
    // the file.
    EXPECT_EQ(readBack(QStringLiteral("Diagnostic Result.rtf")).lines.size(), 4u);
    // No temporary or backup file is left beside the report.
    EXPECT_EQ(QDir().entryList(QDir::Files), QStringList{"Diagnostic Result.rtf"});
}

TEST_F(ReportFile, FailureNamesTheFileAndKeepsTheEarlierOne) {
    ColouredLines report;
    report.add(QStringLiteral("first"));
    saveDiagnosticResult(report);

    // A directory where the file should be cannot be replaced by a file.
    const QString blocked = QStringLiteral("blocked/Diagnostic Result.rtf");
    // mkpath makes a directory with the report's name, so the save target is a directory and
    // cannot be written as a file.
    ASSERT_TRUE(QDir().mkpath(blocked));
    try {
        saveDiagnosticResult(report, blocked);
        FAIL() << "saving over a directory succeeded";
    } catch (const EReportSave& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Diagnostic Result.rtf"))) << e.what();
    }

    report.add(QStringLiteral("second"));
    EXPECT_THROW(saveDiagnosticResult(report, QStringLiteral("missing/dir/Diagnostic Result.rtf")),
                 EReportSave);
    // Neither failed save touched the default file, which still holds the single line of the first
    // save.
    EXPECT_EQ(readBack(QStringLiteral("Diagnostic Result.rtf")).lines.size(), 1u);
}

} // namespace
