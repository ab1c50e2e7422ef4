#include "recording/block_writer.h"
#include "recording/file.h"
#include "recording/samples.h"
#include "support/case_name.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <random>
#include <sys/resource.h>

namespace {

const QDateTime Saved =
    QDateTime::fromString(QStringLiteral("2024-12-09T14:05:33.120+01:00"), Qt::ISODateWithMs);

QByteArray bytesOf(const OscRecording& rec, OscEncoding enc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeOscillogram(rec, buf, enc, {Saved, 2}, QStringLiteral("mem")).ok);
    return buf.data();
}

OscFileResult readBytes(const QByteArray& bytes, OscDocument& doc, bool keepPrefix = false) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    OscLoadOptions o;
    o.keepValidPrefix = keepPrefix;
    return readOscillogram(buf, doc, QStringLiteral("x.tee"), o);
}

// The C library's and Qt's idea of the locale, for one scope.
class Locale {
public:
    explicit Locale(const char* name) {
        std::setlocale(LC_ALL, name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    ~Locale() {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

struct RoundTrip {
    const char* name;
    OscEncoding encoding;
    const char* saveLocale;
    const char* loadLocale;
};
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class FileRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(FileRoundTrip, KeepsEveryField) {
    const RoundTrip& p = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.tee"));
    OscRecording original;
    FillSample(original);
    {
        Locale l(p.saveLocale);
        ASSERT_TRUE(saveOscillogram(original, path, p.encoding, {Saved, 3}).ok);
    }
    OscDocument doc;
    {
        Locale l(p.loadLocale);
        const OscFileResult r = loadOscillogram(path, doc);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_FALSE(r.cutShort);
    }
    ASSERT_TRUE(doc.saved.has_value());
    EXPECT_EQ(doc.saved->toDateTime(), Saved);
    EXPECT_EQ(doc.saved->utcOffsetSec, 3600);
    EXPECT_EQ(doc.module, 3);
    OscRecording loaded;
    loaded.assign(std::move(doc));
    ExpectSameRecording(original, loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FileRoundTrip,
    ::testing::Values(RoundTrip{"BinaryRuToC", OscEncoding::Binary, "ru_RU.UTF-8", "C"},
                      RoundTrip{"BinaryCToRu", OscEncoding::Binary, "C", "ru_RU.UTF-8"},
                      RoundTrip{"TextRuToC", OscEncoding::Text, "ru_RU.UTF-8", "C"},
                      RoundTrip{"TextCToRu", OscEncoding::Text, "C", "ru_RU.UTF-8"}),
    CaseName());

TEST(FileText, IsReadableAndLocaleFree) {
    OscRecording rec;
    FillSample(rec);
    Locale l("ru_RU.UTF-8");
    const QByteArray text = bytesOf(rec, OscEncoding::Text);
    EXPECT_TRUE(
        text.startsWith("ZedoVudera oscillogram text 1.1\ninfo 2024-12-09T14:05:33.120+01:00 2\n"));
    EXPECT_TRUE(text.contains("\naxes 60000.5 120000.25 0 280 0 11\n"));
    EXPECT_TRUE(text.contains("\nseries 2 custom #00FFFF 0 3 \"Lamp \\\"idle\\\" \\\\ on\\n"));
    EXPECT_TRUE(text.contains("\nseries 1 left #800000 1 1 \"Engine speed\" 0 0 \"rpm\"\n"));
    EXPECT_TRUE(text.contains("\" 1 57 \"\"\npoints 2 +"));
    EXPECT_TRUE(text.contains("\npoints 1 +2500\n0 800\n37 800.1\n"));
    EXPECT_TRUE(text.contains("\n92463 804.2\nbreak 1 2500 92463\npoints 1 +2500\n92500 804.3\n"));
    EXPECT_TRUE(text.contains("\n184963 808.5\nbreak 1 5000 185000\nseries 2 "));
    EXPECT_TRUE(text.contains("\nmark 61234 #FF0000 3\n"));
    EXPECT_TRUE(text.contains("\nstream 61234 2024-12-09T15:00:00.005+01:00\n"));
    EXPECT_TRUE(
        text.endsWith(QByteArray("\nend ") + QByteArray::number(text.count('\n') - 1) + "\n"))
        << "the end counts the lines before it";
}

// Both forms come back from the same recording as the same document; a loader tells them
// apart by their first bytes, whatever the file is called.
TEST(FileForms, TextAndBinaryLoadAlike) {
    OscRecording rec;
    FillSample(rec);
    OscDocument a;
    OscDocument b;
    ASSERT_TRUE(readBytes(bytesOf(rec, OscEncoding::Text), a).ok);
    ASSERT_TRUE(readBytes(bytesOf(rec, OscEncoding::Binary), b).ok);
    OscRecording ra;
    OscRecording rb;
    ra.assign(std::move(a));
    rb.assign(std::move(b));
    ExpectSameRecording(ra, rb);
}

// A save that cannot be completed leaves the file that was there and says why.
TEST(FileSave, FailedSaveKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.tee"));
    OscRecording small;
    small.addSeries(QStringLiteral("s"), 0, OscAxis::Left)->addPoint(1, 2);
    small.publishFrame();
    ASSERT_TRUE(saveOscillogram(small, path, OscEncoding::Binary).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    OscRecording big;
    OscSeries* s = big.addSeries(QStringLiteral("big"), 0, OscAxis::Left);
    for (int i = 0; i < 200000; ++i)
        s->addPoint(i * 20.0, i % 100);
    big.publishFrame();
    // The file system refuses anything past 64 KiB (even to root).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &tight);
    const OscFileResult text = saveOscillogram(big, path, OscEncoding::Text);
    const OscFileResult binary = saveOscillogram(big, path, OscEncoding::Binary);
    setrlimit(RLIMIT_FSIZE, &old);

    for (const OscFileResult& r : {text, binary}) {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(path)))
            << r.error.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.tee")})
        << "no temporary file left behind";

    const OscFileResult noDir =
        saveOscillogram(small, dir.filePath(QStringLiteral("none/x.tee")), OscEncoding::Text);
    EXPECT_FALSE(noDir.ok);
    EXPECT_TRUE(noDir.error.contains(QStringLiteral("none/x.tee\": ")));
}

// The checksum of the format, the fast way and the table way alike, wherever a buffer
// starts and ends.
TEST(FileChecksum, FastWayMatchesTheTablesAndTheKnownValue) {
    EXPECT_EQ(OscFormat::crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(OscFormat::crc32Tables("123456789", 9), 0xCBF43926u);
    std::mt19937 rng(9);
    std::vector<unsigned char> bytes(1200);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    for (std::size_t n = 0; n < 1100; n += n < 200 ? 1 : 37)
        for (std::size_t offset : {0, 1, 7}) {
            const std::uint32_t seed = rng();
            ASSERT_EQ(OscFormat::crc32(bytes.data() + offset, n, seed),
                      OscFormat::crc32Tables(bytes.data() + offset, n, seed))
                << n << " bytes at " << offset;
        }
}

// ---- bad input

QByteArray block(OscFormat::BlockType type, const QByteArray& payload) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    OscBlockWriter w(buf);
    w.writeBlock(type, payload);
    w.flush();
    return buf.data();
}

QByteArray header(std::uint16_t major = 1) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    OscBlockWriter w(buf);
    w.writeHeader();
    w.flush();
    QByteArray h = buf.data();
    if (major != 1) {
        h[8] = char(major);
        const std::uint32_t crc = OscFormat::crc32(h.constData(), 12);
        for (int i = 0; i < 4; ++i)
            h[12 + i] = char(crc >> (8 * i));
    }
    return h;
}

QByteArray le32(std::uint32_t v) {
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

QByteArray infoBlock() {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    OscBlockWriter w(buf);
    w.writeInfo(OscWallClock::from(Saved), 2, false);
    w.flush();
    return buf.data();
}

QByteArray seriesBlock(std::uint32_t id) {
    return block(OscFormat::BlockType::Series, le32(id) + le32(0xFF0000) + QByteArray(2, 0) +
                                                   QByteArray("\x01\x00", 2) + "s" +
                                                   QByteArray(1, 1));
}

struct BadCase {
    const char* name;
    QByteArray bytes;
    const char* says;
};

TEST(FileLoad, RefusesBadInputWithAClearMessage) {
    OscRecording rec;
    FillSample(rec);
    const QByteArray text = bytesOf(rec, OscEncoding::Text);
    QByteArray textBadNumber = text;
    textBadNumber.replace("\n37 800.1\n", "\n37 800,1\n");
    QByteArray hugeLength = header() + le32(3) + le32(0xFFFFFFF0) + QByteArray(64, 'x');
    QByteArray textBadBreak = text;
    textBadBreak.replace("\nbreak 1 2500 ", "\nbreak 1 2400 ");
    const QByteArray onePoint =
        block(OscFormat::BlockType::Points, le32(1) + le32(1) + QByteArray(5, 0));
    const BadCase cases[] = {
        {"empty", QByteArray(), "\"x.tee\" is empty."},
        {"foreign", QByteArray("PK\x03\x04 some archive"), "\"x.tee\" is not an oscillogram file."},
        {"binary newer", header(2) + seriesBlock(1),
         "\"x.tee\" was written by a newer version of the program (file format 2.1); this "
         "version reads format 1.x."},
        {"text newer", QByteArray("ZedoVudera oscillogram text 2.1\nend\n"),
         "\"x.tee\" was written by a newer version of the program (file format 2.1); this "
         "version reads format 1.x."},
        {"huge count",
         header() + infoBlock() + seriesBlock(1) +
             block(OscFormat::BlockType::Points, le32(1) + le32(0xFFFFFFFF) + QByteArray(20, 1)),
         "\"x.tee\" is damaged at byte 68: a points block counts more points than it holds."},
        {"huge length", hugeLength,
         "\"x.tee\" is damaged at byte 16: a block claims 4294967280 bytes."},
        {"points first",
         header() + infoBlock() +
             block(OscFormat::BlockType::Points, le32(7) + le32(1) + QByteArray(5, 0)),
         "\"x.tee\" is damaged at byte 42: points of series 7, which is not defined before them."},
        {"binary break misplaced",
         header() + infoBlock() + seriesBlock(1) + onePoint +
             block(OscFormat::BlockType::Break, le32(1) + le32(5) + le32(0) + QByteArray(8, 0)),
         "\"x.tee\" is damaged at byte 93: a break of series 1 comes after 5 of its points, but "
         "1 were read."},
        {"text break misplaced", textBadBreak,
         "\"x.tee\" is damaged at line 2508: a break of series 1 comes after 2400 of its points, "
         "but 2500 were read."},
        {"text cut", text.left(text.lastIndexOf("end ")),
         "\"x.tee\" is cut short: it ends before its \"end\" line."},
        {"text decimal comma", textBadNumber,
         "\"x.tee\" is damaged at line 9: a point is not readable."},
    };
    for (const BadCase& c : cases) {
        OscDocument doc;
        const OscFileResult r = readBytes(c.bytes, doc);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error.toStdString(), c.says) << c.name;
        EXPECT_TRUE(doc.series.empty()) << c.name;
    }
}

// Every byte of a saved file is covered by a checksum or a length: no cut and no flipped
// byte passes unnoticed, and none crashes the loader.
TEST(FileLoad, NoticesEveryCutAndEveryFlippedByte) {
    OscRecording rec;
    OscSeries* s = rec.addSeries(QStringLiteral("v"), 0x0000FF, OscAxis::Left);
    for (int i = 0; i < 40; ++i)
        s->addPoint(i * 25, i);
    rec.addEndMark(0xFF0000, 900);
    rec.publishFrame();
    const QByteArray good = bytesOf(rec, OscEncoding::Binary);
    for (qsizetype n = 0; n < good.size(); ++n) {
        OscDocument doc;
        const OscFileResult r = readBytes(good.left(n), doc);
        EXPECT_FALSE(r.ok) << "cut at " << n;
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("\"x.tee\" "))) << r.error.toStdString();
    }
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ 0x10);
        OscDocument doc;
        EXPECT_FALSE(readBytes(bad, doc).ok) << "flipped byte " << i;
    }
}

// The blocks of a binary file: where each begins and how long it is.
std::vector<std::pair<qsizetype, qsizetype>> blocksOf(const QByteArray& file) {
    std::vector<std::pair<qsizetype, qsizetype>> out;
    for (qsizetype pos = 16; pos + 12 <= file.size();) {
        const auto length = static_cast<qsizetype>(
            static_cast<std::uint8_t>(file[pos + 4]) |
            static_cast<std::uint8_t>(file[pos + 5]) << 8 |
            static_cast<std::uint8_t>(file[pos + 6]) << 16 |
            static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[pos + 7])) << 24);
        out.emplace_back(pos, length + 12);
        pos += length + 12;
    }
    return out;
}

// A file with a part cut out of its middle is refused, never read with a line cut short:
// the binary form's end counts its blocks, the text form's end its lines.
TEST(FileLoad, RefusesAFileWithAPartMissing) {
    OscRecording rec;
    FillSample(rec, 300);
    const QByteArray binary = bytesOf(rec, OscEncoding::Binary);
    const auto blocks = blocksOf(binary);
    ASSERT_GT(blocks.size(), 10u);
    for (std::size_t k = 1; k + 1 < blocks.size(); ++k) {
        const auto [at, size] = blocks[k];
        OscDocument doc;
        const OscFileResult r = readBytes(QByteArray(binary).remove(at, size), doc);
        EXPECT_FALSE(r.ok) << "block " << k << " removed";
        if (binary[at] == char(OscFormat::BlockType::EndMark)) { // nothing else shows it
            EXPECT_EQ(r.error.toStdString(),
                      QStringLiteral("\"x.tee\" is damaged at byte %1: %2 blocks come before "
                                     "its end, which counts %3: a part of it is missing.")
                          .arg(blocks.back().first - size)
                          .arg(blocks.size() - 2)
                          .arg(blocks.size() - 1)
                          .toStdString());
        }
    }

    const QByteArray text = bytesOf(rec, OscEncoding::Text);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype k = 1; k + 2 < lines.size(); k += k < 20 ? 1 : 37) {
        QList<QByteArray> cut = lines;
        cut.removeAt(k);
        OscDocument doc;
        EXPECT_FALSE(readBytes(cut.join('\n'), doc).ok) << "line " << k + 1 << " removed";
    }
    QByteArray noMark = text;
    noMark.replace("mark 185000 #008000 3\n", "");
    OscDocument doc;
    const OscFileResult r = readBytes(noMark, doc);
    EXPECT_TRUE(r.error.endsWith(QStringLiteral(" lines come before its end, which counts %1: a "
                                                "part of it is missing.")
                                     .arg(lines.size() - 2)))
        << r.error.toStdString();
    QByteArray extraPoint = text;
    extraPoint.replace("\n37 800.1\n", "\n37 800.1\n38 800.1\n");
    EXPECT_EQ(readBytes(extraPoint, doc).error.toStdString(),
              "\"x.tee\" is damaged at line 158: a point outside the points its section counts.");
}

// A title, unit or note longer than the format keeps is refused on loading, and a save
// that would have to cut one fails and says so instead.
TEST(FileLoad, RefusesTextsBeyondTheFormatsLimit) {
    const QString longTitle(70000, QLatin1Char('t'));
    OscRecording rec;
    rec.addSeries(longTitle, 0, OscAxis::Left)->addPoint(1, 1);
    rec.publishFrame();
    QTemporaryDir dir;
    for (OscEncoding enc : {OscEncoding::Binary, OscEncoding::Text}) {
        const QString path = dir.filePath(QStringLiteral("long.tee"));
        const OscFileResult r = saveOscillogram(rec, path, enc);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.toStdString(),
                  QStringLiteral("Cannot save \"%1\": the title of series 1 is longer than 65535 "
                                 "bytes")
                      .arg(QFileInfo(path).absoluteFilePath())
                      .toStdString());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    const QByteArray file = "ZedoVudera oscillogram text 1.1\nseries 1 left #000000 1 1 \"" +
                            longTitle.toUtf8() + "\"\npoints 1 +0\nend\n";
    OscDocument doc;
    EXPECT_EQ(readBytes(file, doc).error.toStdString(),
              "\"x.tee\" is damaged at line 2: a series' title or unit is longer than 65535 "
              "bytes.");
}

// A file from before the lines kept their breaks and their meaning: its stream starts break
// the lines, and a register's series gets its lamp levels and unit from the catalogue.
TEST(FileLoad, OlderFilesGetBreaksFromStreamStartsAndMeaningFromTheCatalogue) {
    const QByteArray old = "ZedoVudera oscillogram text 1.0\n"
                           "stream 0 2024-12-09T14:05:33.120+01:00\n"
                           "stream 2000 2024-12-09T15:00:00.000+01:00\n"
                           "series 1 left #000000 1 1 \"Coolant Temp\"\n"
                           "points 1 +4\n0 80\n1000 81\n2000 82\n2300 83\n"
                           "series 2 left #000000 1 1 \"Closed/Open THL pos\"\n"
                           "points 2 +3\n0 57\n2000 57\n2300 58\n"
                           "series 3 left #000000 1 1 \"Something else\"\n"
                           "points 3 +1\n2300 1\n"
                           "end\n";
    OscDocument doc;
    ASSERT_TRUE(readBytes(old, doc).ok);
    ASSERT_EQ(doc.series.size(), 3u);
    using B = PointStore::Break;
    EXPECT_EQ(BreaksOf(doc.series[0].points), (std::vector<B>{{3, 2000}}));
    EXPECT_EQ(BreaksOf(doc.series[1].points), (std::vector<B>{{2, 2000}}));
    EXPECT_TRUE(BreaksOf(doc.series[2].points).empty());
    EXPECT_EQ(doc.series[0].meta.unit.toStdString(), "C");
    EXPECT_EQ(doc.series[1].meta, (OscSeriesMeta{true, 57.0, QString()}));
    EXPECT_EQ(doc.series[2].meta, OscSeriesMeta{});
    EXPECT_EQ(PointsOf(doc.series[0].points).size(), 4u);
}

// Later versions add block types and text lines; this reader passes over them.
TEST(FileLoad, SkipsWhatALaterVersionAdds) {
    OscRecording rec;
    FillSample(rec);
    // What a later writer puts in, its end counts as well.
    QBuffer later;
    later.open(QIODevice::WriteOnly);
    OscBlockWriter w(later);
    w.writeHeader();
    w.writeInfo(OscWallClock::from(Saved), 2, true);
    w.writeBlock(static_cast<OscFormat::BlockType>(99), QByteArray("event marks", 11));
    w.writeRecording(rec);
    w.writeEnd();
    w.flush();
    const QByteArray binary = later.data();
    QByteArray text = bytesOf(rec, OscEncoding::Text);
    text.replace("\nmark ", "\neventmarks 2 +2\n10 \"door opened\"\n20 \"x\"\nmark ");
    const qsizetype endAt = text.lastIndexOf("\nend ") + 1;
    text = text.left(endAt) + "end " + QByteArray::number(text.left(endAt).count('\n')) + "\n";
    for (const QByteArray& bytes : {binary, text}) {
        OscDocument doc;
        const OscFileResult r = readBytes(bytes, doc);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        OscRecording loaded;
        loaded.assign(std::move(doc));
        ExpectSameRecording(rec, loaded);
    }
}

// A journal has no End block and may end inside a block: recovery keeps every whole
// block before the tear; a plain load refuses the same bytes.
TEST(FileLoad, KeepsTheValidPrefixOfATornJournal) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    OscBlockWriter w(buf);
    w.writeHeader();
    w.writeInfo(OscWallClock::from(Saved), 2, false);
    OscRecording rec;
    OscSeries* s = rec.addSeries(QStringLiteral("v"), 0, OscAxis::Left);
    for (int i = 0; i < 100; ++i)
        s->addPoint(i, i);
    rec.publishFrame();
    w.writeSeries(1, s->title(), 0, OscAxis::Left, true);
    w.writePoints(1, s->points(), 0);
    w.flush();
    const qsizetype whole = buf.data().size();
    for (int i = 100; i < 150; ++i)
        s->addPoint(i, i);
    rec.publishFrame();
    w.writePoints(1, s->points(), 100);
    w.flush();
    const QByteArray torn = buf.data().left(whole + 30);

    OscDocument doc;
    const OscFileResult r = readBytes(torn, doc, true);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cutShort);
    EXPECT_EQ(r.keptBytes, whole);
    ASSERT_EQ(doc.series.size(), 1u);
    EXPECT_EQ(doc.series[0].points.size(), 100u);

    OscDocument strict;
    EXPECT_EQ(readBytes(torn, strict).error.toStdString(),
              QStringLiteral("\"x.tee\" is cut short: it ends inside a block at byte %1.")
                  .arg(whole)
                  .toStdString());
    // Whole, the journal loads as it is: it was never meant to be closed.
    EXPECT_TRUE(readBytes(buf.data(), strict).ok);
    EXPECT_EQ(strict.series[0].points.size(), 150u);
}

} // namespace
