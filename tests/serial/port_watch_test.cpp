// Waiting for a device to come back: real inotify on a temporary directory, with
// /dev/null standing in for the device node.
#include "serial/port_watch.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PortWatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    static bool link(const QString& target, const QString& at) { return QFile::link(target, at); }
    QTemporaryDir dir;
    PortWatch watch;
    int appeared = 0;
};

TEST_F(PortWatchTest, ALinkThatComesBackThroughMissingDirectoriesIsSeenWithoutPolling) {
    QObject::connect(&watch, &PortWatch::deviceAppeared, [this] { ++appeared; });
    // COM9 -> by-id/adapter -> /dev/null; by-id is gone, as when the last adapter went.
    ASSERT_TRUE(link(path("by-id/adapter"), path("COM9")));
    ASSERT_TRUE(watch.watch(path("COM9")));
    QCoreApplication::processEvents();
    EXPECT_EQ(appeared, 0) << "a dangling link is no device";
    EXPECT_FALSE(PortWatch::usable(path("COM9")));

    ASSERT_TRUE(QDir(dir.path()).mkdir("by-id"));
    QCoreApplication::processEvents();
    EXPECT_EQ(appeared, 0);
    ASSERT_TRUE(link("/dev/null", path("by-id/adapter")));
    EXPECT_TRUE(waitUntil([this] { return appeared > 0; }, 5000));
    EXPECT_TRUE(PortWatch::usable(path("COM9")));
}

TEST_F(PortWatchTest, ALinkRenamedIntoPlaceIsSeenAndNothingElseCounts) {
    QObject::connect(&watch, &PortWatch::deviceAppeared, [this] { ++appeared; });
    ASSERT_TRUE(watch.watch(path("COM7")));
    // A plain file under the name is no device either.
    QFile file(path("COM7"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QCoreApplication::processEvents();
    EXPECT_EQ(appeared, 0);
    ASSERT_TRUE(QFile::remove(path("COM7")));
    // The simulator's way: a new link beside it, then renamed over the name.
    ASSERT_TRUE(link("/dev/null", path("COM7.tmp")));
    ASSERT_EQ(::rename(QFile::encodeName(path("COM7.tmp")).constData(),
                       QFile::encodeName(path("COM7")).constData()),
              0);
    EXPECT_TRUE(waitUntil([this] { return appeared > 0; }, 5000));
    watch.stop();
    EXPECT_FALSE(watch.watching());
}

TEST_F(PortWatchTest, ADeviceThatIsAlreadyThereIsReportedAtOnce) {
    QObject::connect(&watch, &PortWatch::deviceAppeared, [this] { ++appeared; });
    ASSERT_TRUE(link("/dev/null", path("COM3")));
    ASSERT_TRUE(watch.watch(path("COM3")));
    EXPECT_TRUE(waitUntil([this] { return appeared == 1; }, 5000));
}

} // namespace
