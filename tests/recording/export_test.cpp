#include "recording/autosave.h"
#include "recording/csv.h"
#include "recording/samples.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace {

QStringList csvOf(const OscRecording& rec) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeCsv(rec, buf).isEmpty());
    return QString::fromUtf8(buf.data()).split(QLatin1Char('\n'));
}

// One row per time stamp over all series, in time order; a series without a point at a
// time stamp leaves its cell empty; of two points at one time (a lamp's edge) the last
// counts; the wall clock follows the stream each time stamp belongs to.
TEST(CsvExport, RowsPerTimeStampWithWallClockAndEmptyCells) {
    OscRecording rec;
    OscSeries* speed = rec.addSeries(QStringLiteral("Engine speed"), 0, OscAxis::Left);
    OscSeries* lamp = rec.addSeries(QStringLiteral("Idle, \"closed\""), 0, OscAxis::Custom);
    speed->addPoint(0, 800);
    speed->addPoint(20, 812.5);
    speed->addPoint(61000, 900);
    lamp->addPoint(0, 0);
    lamp->addPoint(10, 0);
    lamp->addPoint(10, 1); // an edge: the cell holds the value after it
    lamp->addPoint(5, 1);  // recorded late, still in its place in time
    rec.addStreamStart(0, QDateTime::fromString(QStringLiteral("2024-12-09T14:05:33.120+01:00"),
                                                Qt::ISODateWithMs));
    rec.addStreamStart(60000, QDateTime::fromString(QStringLiteral("2024-12-09T18:00:00.000+01:00"),
                                                    Qt::ISODateWithMs));
    rec.addEventMark(7);                   // between two time stamps: a row of its own
    rec.addEventMark(20);                  // on a time stamp
    std::setlocale(LC_ALL, "ru_RU.UTF-8"); // the decimal separator stays a point
    const QStringList rows = csvOf(rec);
    std::setlocale(LC_ALL, "C");
    const QStringList expected = {
        QStringLiteral("Time (ms),Wall clock,Engine speed,\"Idle, \"\"closed\"\"\",Mark"),
        QStringLiteral("0,2024-12-09T14:05:33.120+01:00,800,0,"),
        QStringLiteral("5,2024-12-09T14:05:33.125+01:00,,1,"),
        QStringLiteral("7,2024-12-09T14:05:33.127+01:00,,,1"),
        QStringLiteral("10,2024-12-09T14:05:33.130+01:00,,1,"),
        QStringLiteral("20,2024-12-09T14:05:33.140+01:00,812.5,,2"),
        QStringLiteral("61000,2024-12-09T18:00:01.000+01:00,900,,"),
        QString(),
    };
    EXPECT_EQ(rows.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST(CsvExport, WallClockEmptyWithoutStreamStartsAndFileWrittenWhole) {
    OscRecording rec;
    rec.addSeries(QStringLiteral("a"), 0, OscAxis::Left)->addPoint(7, 0.1);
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
