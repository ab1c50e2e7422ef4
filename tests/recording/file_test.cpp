/*
 * Checks saving and loading of oscillogram files: round trips in both encodings across the C and
 * Russian locales, the layout of the text form, failed saves that must leave the old file in
 * place, bad input refused with an exact message, every cut and flipped byte noticed, unknown
 * blocks and lines skipped, and a torn journal recovered up to its last whole block. Small helpers
 * write and read through in-memory QBuffers. The bad-input cases are assembled by hand from
 * OscBlockWriter pieces, so each one differs from a valid file in just one place.
 */
#include "recording/block_writer.h"
#include "recording/file.h"
#include "recording/samples.h"
#include "support/case_name.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <sys/resource.h>

namespace {

// The +01:00 offset in this time is what the round trip later expects back as utcOffsetSec 3600.
const QDateTime Saved =
    QDateTime::fromString(QStringLiteral("2024-12-09T14:05:33.120+01:00"), Qt::ISODateWithMs);

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros can only be used in functions
// returning void; on failure the test goes on with whatever bytes were written.
QByteArray bytesOf(const OscRecording& rec, OscEncoding enc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeOscillogram(rec, buf, enc, {Saved, 2}, QStringLiteral("mem")).ok);
    return buf.data();
}

// Every refusal message in these tests quotes the name passed here, which is why they all begin
// with "x.tee".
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
    // Qt takes only the part before the dot, so "ru_RU.UTF-8" becomes QLocale("ru_RU") while "C"
    // stays "C".
    explicit Locale(const char* name) {
        std::setlocale(LC_ALL, name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    // Resets both to C rather than to the earlier setting, so later tests start from the C locale.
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
// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class FileRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Each Locale lives only in its own braces, so the save runs under one locale and the load under
// the other; an ASSERT failing inside a brace still runs the destructor and restores C.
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
    // 3600 seconds is the +01:00 in Saved; the module 3 checked below is the second value given to
    // the save.
    EXPECT_EQ(doc.saved->utcOffsetSec, 3600);
    EXPECT_EQ(doc.module, 3);
    OscRecording loaded;
    loaded.assign(std::move(doc));
    ExpectSameRecording(original, loaded);
}

// Each encoding is written under one locale and read under the other in both directions, so a
// decimal comma written or expected under Russian rules breaks a case.
INSTANTIATE_TEST_SUITE_P(
    Forms, FileRoundTrip,
    ::testing::Values(RoundTrip{"BinaryRuToC", OscEncoding::Binary, "ru_RU.UTF-8", "C"},
                      RoundTrip{"BinaryCToRu", OscEncoding::Binary, "C", "ru_RU.UTF-8"},
                      RoundTrip{"TextRuToC", OscEncoding::Text, "ru_RU.UTF-8", "C"},
                      RoundTrip{"TextCToRu", OscEncoding::Text, "C", "ru_RU.UTF-8"}),
    CaseName());

// The Locale stays active during the write, so points such as 800.1 prove that numbers keep a
// decimal point whatever the locale is.
TEST(FileText, IsReadableAndLocaleFree) {
    OscRecording rec;
    FillSample(rec);
    Locale l("ru_RU.UTF-8");
    const QByteArray text = bytesOf(rec, OscEncoding::Text);
    EXPECT_TRUE(
        text.startsWith("ZedoVudera oscillogram text 1.0\ninfo 2024-12-09T14:05:33.120+01:00 2\n"));
    EXPECT_TRUE(text.contains("\naxes 60000.5 120000.25 0 280 0 11\n"));
    // Inside quoted titles the text form escapes the quote, the backslash and the newline with a
    // backslash.
    EXPECT_TRUE(text.contains("\nseries 2 custom #00FFFF 0 3 \"Lamp \\\"idle\\\" \\\\ on\\n"));
    EXPECT_TRUE(text.contains("\npoints 1 +5000\n0 800\n37 800.1\n"));
    EXPECT_TRUE(text.contains("\nmark 61234 #FF0000 3\n"));
    EXPECT_TRUE(text.contains("\nstream 61234 2024-12-09T15:00:00.005+01:00\n"));
    EXPECT_TRUE(text.endsWith("\nend\n"));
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
    ASSERT_TRUE(saveOscillogram(small, path, OscEncoding::Binary).ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    OscRecording big;
    OscSeries* s = big.addSeries(QStringLiteral("big"), 0, OscAxis::Left);
    for (int i = 0; i < 200000; ++i)
        s->addPoint(i * 20.0, i % 100);
    // The file system refuses anything past 64 KiB (even to root).
    std::signal(SIGXFSZ, SIG_IGN);
    // The soft RLIMIT_FSIZE of 65536 bytes makes writes past 64 KiB fail; SIGXFSZ is ignored above
    // so the process gets a write error instead of being killed.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tight = old;
    tight.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &tight);
    const OscFileResult text = saveOscillogram(big, path, OscEncoding::Text);
    const OscFileResult binary = saveOscillogram(big, path, OscEncoding::Binary);
    // The old limit is restored before any check, so a failing expectation cannot leave later
    // tests under the limit.
    setrlimit(RLIMIT_FSIZE, &old);

    for (const OscFileResult& r : {text, binary}) {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Cannot save \"%1\": ").arg(path)))
            << r.error.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Only keep.tee may remain, so neither failed save may leave a partial or temporary file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.tee")})
        << "no temporary file left behind";

    // A missing directory fails too, and its message still quotes the path followed by a colon and
    // the reason.
    const OscFileResult noDir =
        saveOscillogram(small, dir.filePath(QStringLiteral("none/x.tee")), OscEncoding::Text);
    EXPECT_FALSE(noDir.ok);
    EXPECT_TRUE(noDir.error.contains(QStringLiteral("none/x.tee\": ")));
}

// ---- bad input

QByteArray block(OscFormat::BlockType type, const QByteArray& payload) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    OscBlockWriter w(buf);
    w.writeBlock(type, payload);
    // Flush before buf.data(), or bytes still held by the writer would be missing from the result.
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
    // Only the major version byte at offset 8 changes; the CRC over the first 12 bytes is
    // recomputed and stored little-endian at bytes 12 to 15, so the header still passes its
    // checksum and the loader refuses it for the version alone.
    if (major != 1) {
        h[8] = char(major);
        const std::uint32_t crc = OscFormat::crc32(h.constData(), 12);
        for (int i = 0; i < 4; ++i)
            h[12 + i] = char(crc >> (8 * i));
    }
    return h;
}

// Little-endian: 0x01020304 gives the bytes 04 03 02 01.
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

// A hand-built Series block payload with the given id first, followed by fixed bytes, for cases
// that need a defined series.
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
    // After the 16-byte header comes a block of type 3 claiming 0xFFFFFFF0 = 4294967280 bytes,
    // followed by only 64; the error points at byte 16, the start of that block.
    QByteArray hugeLength = header() + le32(3) + le32(0xFFFFFFF0) + QByteArray(64, 'x');
    const BadCase cases[] = {
        {"empty", QByteArray(), "\"x.tee\" is empty."},
        {"foreign", QByteArray("PK\x03\x04 some archive"), "\"x.tee\" is not an oscillogram file."},
        {"binary newer", header(2) + seriesBlock(1),
         "\"x.tee\" was written by a newer version of the program (file format 2.0); this "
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
        {"text cut", text.left(text.size() - 4),
         "\"x.tee\" is cut short: it ends before its \"end\" line."},
        {"text decimal comma", textBadNumber,
         "\"x.tee\" is damaged at line 9: a point is not readable."},
    };
    // Each case must fail with exactly its message and leave no series in the document.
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
    const QByteArray good = bytesOf(rec, OscEncoding::Binary);
    // Every proper prefix, from zero bytes up to one byte short, must be refused with a message
    // naming the file.
    for (qsizetype n = 0; n < good.size(); ++n) {
        OscDocument doc;
        const OscFileResult r = readBytes(good.left(n), doc);
        EXPECT_FALSE(r.ok) << "cut at " << n;
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("\"x.tee\" "))) << r.error.toStdString();
    }
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bad = good;
        // XOR with 0x10 flips one bit, so each byte position is damaged once in turn.
        bad[i] = char(bad[i] ^ 0x10);
        OscDocument doc;
        EXPECT_FALSE(readBytes(bad, doc).ok) << "flipped byte " << i;
    }
}

// Later versions add block types and text lines; this reader passes over them.
TEST(FileLoad, SkipsWhatALaterVersionAdds) {
    OscRecording rec;
    FillSample(rec);
    QByteArray binary = bytesOf(rec, OscEncoding::Binary);
    // An unknown block of type 99 is inserted at byte 42, and the text form gets an unknown
    // eventmarks section; both must load equal to the original.
    binary.insert(42, block(static_cast<OscFormat::BlockType>(99), QByteArray("event marks", 11)));
    QByteArray text = bytesOf(rec, OscEncoding::Text);
    text.replace("\nmark ", "\neventmarks 2 +2\n10 \"door opened\"\n20 \"x\"\nmark ");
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
    w.writeSeries(1, s->title(), 0, OscAxis::Left, true);
    w.writePoints(1, s->points(), 0);
    w.flush();
    // whole is the size after the first points block; the loader is expected to keep exactly these
    // bytes.
    const qsizetype whole = buf.data().size();
    for (int i = 100; i < 150; ++i)
        s->addPoint(i, i);
    // Passing 100 writes only points 100 to 149 as a second points block.
    w.writePoints(1, s->points(), 100);
    w.flush();
    // Cutting 30 bytes into the second points block leaves it torn.
    const QByteArray torn = buf.data().left(whole + 30);

    OscDocument doc;
    // With keepValidPrefix the load succeeds but reports cutShort, keptBytes equal to whole, and
    // only the first 100 points.
    const OscFileResult r = readBytes(torn, doc, true);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cutShort);
    EXPECT_EQ(r.keptBytes, whole);
    ASSERT_EQ(doc.series.size(), 1u);
    EXPECT_EQ(doc.series[0].points.size(), 100u);

    OscDocument strict;
    // A strict load of the same bytes fails, naming whole as the byte offset where the torn block
    // starts.
    EXPECT_EQ(readBytes(torn, strict).error.toStdString(),
              QStringLiteral("\"x.tee\" is cut short: it ends inside a block at byte %1.")
                  .arg(whole)
                  .toStdString());
    // Whole, the journal loads as it is: it was never meant to be closed.
    EXPECT_TRUE(readBytes(buf.data(), strict).ok);
    // The complete journal has no End block and still loads all 150 points.
    EXPECT_EQ(strict.series[0].points.size(), 150u);
}

} // namespace
