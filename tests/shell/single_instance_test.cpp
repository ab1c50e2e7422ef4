// A second start hands its recordings to the program that runs; a socket a crash left is
// taken over.
#include "shell/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

namespace {

// The second program's side runs on a thread of its own, as it would in its own process,
// while this thread's event loop serves the first program's socket.
bool forwardFromElsewhere(const QString& path, const QStringList& files) {
    auto done = std::async(std::launch::async,
                           [path, files] { return SingleInstance(path).forward(files, 5000); });
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done.get();
}

TEST(SingleInstance, ASecondStartHandsItsFilesToTheFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zv.socket"));
    EXPECT_FALSE(SingleInstance(path).forward({QStringLiteral("a.tee")}, 500))
        << "nobody listens: the program starts itself";

    SingleInstance first(path);
    QString error;
    ASSERT_TRUE(first.listen(&error)) << error.toStdString();
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    const QString relative = QStringLiteral("trip.tee");
    const QString spaced = dir.filePath(QStringLiteral("with space ü.tee"));
    EXPECT_TRUE(forwardFromElsewhere(path, {relative, spaced}));
    ASSERT_TRUE(received.count() == 1 || received.wait(2000));
    EXPECT_EQ(received.at(0).at(0).toStringList(),
              (QStringList{QFileInfo(relative).absoluteFilePath(), spaced}));

    SingleInstance second(path);
    EXPECT_FALSE(second.listen(&error)) << "one program listens";
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

TEST(SingleInstance, ASocketACrashLeftIsTakenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zv.socket"));
    // A socket file nobody accepts on, as a killed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), std::size_t(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));

    SingleInstance first(path);
    QString error;
    ASSERT_TRUE(first.listen(&error)) << error.toStdString();
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    EXPECT_TRUE(forwardFromElsewhere(path, {dir.filePath(QStringLiteral("b.tee"))}));
    EXPECT_TRUE(received.count() == 1 || received.wait(2000));
}

} // namespace
