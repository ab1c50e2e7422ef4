#include "recording/file.h"
#include "recording/journal.h"
#include "recording/samples.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

const QDateTime Wall(QDate(2024, 12, 9), QTime(14, 5, 33));

QStringList journals(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*.tee")}, QDir::Files);
}

OscRecording& load(const QString& path, OscRecording& into) {
    OscDocument doc;
    OscLoadOptions keep;
    keep.keepValidPrefix = true;
    const OscFileResult r = loadOscillogram(path, doc, keep);
    EXPECT_TRUE(r.ok && !r.cutShort) << r.error.toStdString();
    into.assign(std::move(doc));
    return into;
}

class Journal : public ::testing::Test {
protected:
    QTemporaryDir dir;
    OscRecording rec;
    std::unique_ptr<OscJournal> journal =
        std::make_unique<OscJournal>(rec, dir.path(), 2, [] { return Wall; });
};

// Each flush appends what came since the last one; the journal then reads back as the
// whole recording, renamed series and late marks included.
TEST_F(Journal, ReadsBackAsTheRecordingAfterEveryFlush) {
    EXPECT_TRUE(journal->flush());
    EXPECT_TRUE(journals(dir.path()).isEmpty()) << "nothing recorded, no file";
    FillSample(rec);
    ASSERT_TRUE(journal->flush());
    const QString path = journal->path();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("20241209-140533-000-")));
    const std::int64_t first = journal->bytesWritten();

    rec.series()[0]->addPoint(200000, 1);
    rec.series()[2]->addPoint(5, 6); // the empty series gets its first point
    rec.series()[1]->setTitle(QStringLiteral("renamed"));
    rec.addEndMark(0x0000FF, 300000);
    OscSeries* late = rec.addSeries(QStringLiteral("late"), 0x111111, OscAxis::Left);
    late->addPoint(1, 2);
    ASSERT_TRUE(journal->flush());
    EXPECT_LT(journal->bytesWritten() - first, 400) << "a flush appends only what is new";
    OscRecording back;
    ExpectSameRecording(rec, load(path, back));
    EXPECT_EQ(journals(dir.path()).size(), 1);
}

// A save starts a fresh journal that holds only what comes after it; a clear or a clean
// exit removes the journal.
TEST_F(Journal, SaveStartsAfreshClearAndDiscardRemove) {
    OscSeries* s = rec.addSeries(QStringLiteral("v"), 0, OscAxis::Left);
    for (int i = 0; i < 10; ++i)
        s->addPoint(i, i);
    ASSERT_TRUE(journal->flush());
    const QString before = journal->path();
    journal->restart();
    EXPECT_FALSE(QFileInfo::exists(before));
    ASSERT_TRUE(journal->flush());
    EXPECT_TRUE(journals(dir.path()).isEmpty()) << "nothing new since the save";
    s->addPoint(10, 10);
    ASSERT_TRUE(journal->flush());
    OscRecording back;
    load(journal->path(), back);
    ASSERT_EQ(back.series().size(), 1u);
    EXPECT_EQ(PointsOf(back.series()[0]->points()), (std::vector<PointStore::Point>{{10, 10.0f}}));

    rec.clearPoints();
    EXPECT_TRUE(journals(dir.path()).isEmpty());
    s->addPoint(11, 11);
    ASSERT_TRUE(journal->flush());
    EXPECT_EQ(journals(dir.path()).size(), 1);
    journal->discard();
    EXPECT_TRUE(journals(dir.path()).isEmpty());
}

// A journal is held while its program runs; once nobody holds it, it is a crash's.
TEST_F(Journal, OnlyJournalsNobodyHoldsAreOrphans) {
    rec.addSeries(QStringLiteral("v"), 0, OscAxis::Left)->addPoint(1, 1);
    ASSERT_TRUE(journal->flush());
    const QString path = journal->path();
    EXPECT_TRUE(OscJournal::claimOrphans(dir.path()).empty());
    journal.reset(); // ends without discard, as a crash would
    auto claims = OscJournal::claimOrphans(dir.path());
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0]->path(), path);
    EXPECT_TRUE(OscJournal::claimOrphans(dir.path()).empty()) << "claimed now";
    claims[0]->remove();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The recorder is killed with SIGKILL in the middle of recording: every point it had
// flushed comes back, exactly, and nothing else but whole blocks.
TEST(JournalCrash, KilledRecorderLeavesEveryFlushedPoint) {
    QTemporaryDir dir;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(ZV_JOURNAL_CHILD), {dir.path()});
    ASSERT_TRUE(child.waitForStarted(10000));
    long flushed = 0;
    int flushes = 0;
    bool checked = false;
    while (flushes < 40 && child.state() == QProcess::Running) {
        if (!child.canReadLine() && !child.waitForReadyRead(10000))
            break;
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line.startsWith("flushed ")) {
                flushed = line.mid(8).toLong();
                ++flushes;
            }
        }
        if (flushes >= 20 && !checked) {
            // Running: its journal is held, never taken for a crash's.
            EXPECT_TRUE(OscJournal::claimOrphans(dir.path()).empty());
            checked = true;
        }
    }
    ASSERT_GE(flushes, 40);
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    auto claims = OscJournal::claimOrphans(dir.path());
    ASSERT_EQ(claims.size(), 1u);
    OscDocument doc;
    OscLoadOptions keep;
    keep.keepValidPrefix = true;
    ASSERT_TRUE(loadOscillogram(claims[0]->path(), doc, keep).ok);
    ASSERT_EQ(doc.series.size(), 3u);
    EXPECT_EQ(doc.module, 2);
    EXPECT_EQ(doc.streams.size(), 1u);
    for (int k = 0; k < 3; ++k) {
        const auto pts = PointsOf(doc.series[k].points);
        ASSERT_GE(long(pts.size()), flushed) << "series " << k;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const PointStore::Point want{std::int64_t(i) * 20,
                                         float(double((long(i) * (k + 3)) % 1000) / 4.0)};
            if (!(pts[i] == want)) {
                ADD_FAILURE() << "series " << k << " point " << i;
                break;
            }
        }
    }
}

} // namespace
