#include "recording/autosave.h"
#include "recording/csv.h"
#include "recording/samples.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace {

QStringList csvOf(const OscRecording& rec, const OscCsvFormat& format = {}) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeCsv(rec, buf, format).isEmpty());
    return QString::fromUtf8(buf.data()).split(QLatin1Char('\n'));
}

QDateTime wall(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// One row per time stamp over all series, in time order; each series shows the value in
// force, held within a stream and empty across a gap; of two points at one time the last
// counts; the wall clock follows the stream each time stamp belongs to.
TEST(CsvExport, RowsPerTimeStampWithWallClockAndHeldValues) {
    OscRecording rec;
    OscSeries* speed = rec.addSeries(QStringLiteral("Engine speed"), 0, OscAxis::Left);
    OscSeries* idle = rec.addSeries(QStringLiteral("Idle, \"closed\""), 0, OscAxis::Custom);
    rec.addStreamStart(0, wall("2024-12-09T14:05:33.120+01:00"));
    speed->addPoint(0, 800);
    speed->addPoint(20, 812.5);
    idle->addPoint(0, 0);
    idle->addPoint(10, 0);
    idle->addPoint(10, 1); // two at one time: the cell holds the later one
    idle->addPoint(5, 1);  // recorded late, still in its place in time
    rec.addEventMark(7);   // between two time stamps: a row of its own
    rec.addEventMark(20);  // on a time stamp
    rec.addStreamStart(60000, wall("2024-12-09T18:00:00.000+01:00"));
    speed->addPoint(61000, 900); // the idle switch has no point in this stream yet
    rec.publishFrame();
    std::setlocale(LC_ALL, "ru_RU.UTF-8"); // the decimal separator stays a point
    const QStringList rows = csvOf(rec);
    std::setlocale(LC_ALL, "C");
    const QStringList expected = {
        QStringLiteral("Time (ms),Wall clock,Engine speed,\"Idle, \"\"closed\"\"\",Mark"),
        QStringLiteral("0,2024-12-09T14:05:33.120+01:00,800,0,"),
        QStringLiteral("5,2024-12-09T14:05:33.125+01:00,800,1,"),
        QStringLiteral("7,2024-12-09T14:05:33.127+01:00,800,1,1"),
        QStringLiteral("10,2024-12-09T14:05:33.130+01:00,800,1,"),
        QStringLiteral("20,2024-12-09T14:05:33.140+01:00,812.5,1,2"),
        QStringLiteral("61000,2024-12-09T18:00:01.000+01:00,900,,"),
        QString(),
    };
    EXPECT_EQ(rows.join('\n').toStdString(), expected.join('\n').toStdString());
}

// Both forms, the same in every locale: numbers as stored, in their shortest form; a
// lamp as 0 and 1 in every row; units beside the names; a title a spreadsheet would take
// for a formula behind an apostrophe.
TEST(CsvExport, BothFormsLampsUnitsAndFormulaLikeTitles) {
    OscRecording rec;
    rec.addSeries(OscSeriesDef{QStringLiteral("MAF voltage"),
                               0,
                               OscAxis::Custom,
                               true,
                               1,
                               {false, 0.0, QStringLiteral("V")}});
    rec.addSeries(OscSeriesDef{
        QStringLiteral("Closed/Open THL pos"), 0, OscAxis::Left, true, 1, {true, 57.0, QString()}});
    rec.addSeries(QStringLiteral("=SUM(A1;B1)"), 0, OscAxis::Left);
    rec.addStreamStart(0, wall("2024-12-09T14:05:33.120+01:00"));
    const auto series = rec.series();
    series[0]->addPoint(0, 0.23f);
    series[2]->addPoint(0, 7.5);
    series[0]->addPoint(40, 1.032f);
    series[1]->addPoint(40, 57); // the lamp comes on: an edge
    series[1]->addPoint(40, 58);
    series[0]->addPoint(80, -0.5);
    rec.addEventMark(80);
    rec.publishFrame();

    const QStringList point = {
        QStringLiteral("Time (ms),Wall clock,MAF voltage (V),Closed/Open THL pos,'=SUM(A1;B1),"
                       "Mark"),
        QStringLiteral("0,2024-12-09T14:05:33.120+01:00,0.23,0,7.5,"),
        QStringLiteral("40,2024-12-09T14:05:33.160+01:00,1.032,1,7.5,"),
        QStringLiteral("80,2024-12-09T14:05:33.200+01:00,-0.5,1,7.5,1"),
        QString(),
    };
    const QStringList comma = {
        QStringLiteral("Time (ms);Wall clock;MAF voltage (V);Closed/Open THL pos;\"'=SUM(A1;B1)\";"
                       "Mark"),
        QStringLiteral("0;2024-12-09T14:05:33.120+01:00;0,23;0;7,5;"),
        QStringLiteral("40;2024-12-09T14:05:33.160+01:00;1,032;1;7,5;"),
        QStringLiteral("80;2024-12-09T14:05:33.200+01:00;-0,5;1;7,5;1"),
        QString(),
    };
    const OscCsvFormat russian = OscCsvFormat::forLocale(QLocale(QLocale::Russian));
    EXPECT_EQ(russian, (OscCsvFormat{';', ','}));
    EXPECT_EQ(OscCsvFormat::forLocale(QLocale::c()), OscCsvFormat{});
    for (const char* locale : {"C", "ru_RU.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        EXPECT_EQ(csvOf(rec).join('\n').toStdString(), point.join('\n').toStdString()) << locale;
        EXPECT_EQ(csvOf(rec, russian).join('\n').toStdString(), comma.join('\n').toStdString())
            << locale;
    }
    std::setlocale(LC_ALL, "C");
}

TEST(CsvExport, WallClockEmptyWithoutStreamStartsAndFileWrittenWhole) {
    OscRecording rec;
    rec.addSeries(QStringLiteral("a"), 0, OscAxis::Left)->addPoint(7, 0.1);
    rec.publishFrame();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    ASSERT_TRUE(exportCsv(rec, path).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Time (ms),Wall clock,a\n7,,0.1\n"));
    const OscFileResult bad = exportCsv(rec, dir.filePath(QStringLiteral("no/out.csv")));
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("Cannot save \""))) << bad.error.toStdString();
}

TEST(AutosaveName, ModuleRunDateAndTimeInItsOwnFormats) {
    const QDateTime when(QDate(2024, 12, 9), QTime(14, 5, 33));
    EXPECT_EQ(
        OscAutosave::FileName(QStringLiteral(" ECU "), QStringLiteral("Reading Sensors"), when)
            .toStdString(),
        " ECU Reading Sensors_09-12-2024 14_05_33.tee");
    // Afternoon hours in 24-hour form, whatever the locale would say.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_EQ(OscAutosave::FileName(QStringLiteral(" AT "), QStringLiteral("Self_Learning"),
                                    QDateTime(QDate(2025, 1, 2), QTime(23, 0, 9)))
                  .toStdString(),
              " AT Self_Learning_02-01-2025 23_00_09.tee");
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

TEST(AutosaveName, SecondSaveInOneSecondGetsItsOwnName) {
    QTemporaryDir dir;
    const QString name = QStringLiteral(" ECU Reading Sensors_09-12-2024 14_05_33.tee");
    const QString first = OscAutosave::FreePath(dir.path(), name);
    EXPECT_EQ(first, QDir(dir.path()).filePath(name));
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = OscAutosave::FreePath(dir.path(), name);
    EXPECT_EQ(QFileInfo(second).fileName().toStdString(),
              " ECU Reading Sensors_09-12-2024 14_05_33 (2).tee");
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(OscAutosave::FreePath(dir.path(), name)).fileName().toStdString(),
              " ECU Reading Sensors_09-12-2024 14_05_33 (3).tee");
}

TEST(AutosaveName, ExtensionOnlyWhereThereIsNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/trip", "/tmp/trip.tee"},
        {"/tmp/trip.tee", "/tmp/trip.tee"},
        {"/tmp/trip.dat", "/tmp/trip.dat"},
        {"/tmp/v1.2/trip", "/tmp/v1.2/trip.tee"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(
            OscAutosave::WithExtension(QString::fromUtf8(in), QStringLiteral(".tee")).toStdString(),
            out);
}

} // namespace
