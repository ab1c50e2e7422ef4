// Where the program's files go when it is started in a folder it cannot write to.
#include "shell/program_start.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs EnsureWritableWorkingDirectory in a child process started in cwd, as an
// ordinary user (root may write anywhere), and returns "moved <dir>" or
// "stayed <dir>": what it answered and the directory the child ended in. Empty
// when the child could not become an ordinary user.
QString runInChild(const QString& cwd, const QString& documents) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(out[0]);
        constexpr uid_t Nobody = 65534;
        if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0))
            _exit(3);
        if (chdir(QFile::encodeName(cwd).constData()) != 0)
            _exit(4);
        const std::optional<QString> moved = EnsureWritableWorkingDirectory(documents);
        const QByteArray said = (moved ? QByteArray("moved ") : QByteArray("stayed ")) +
                                QFile::encodeName(QDir::currentPath());
        [[maybe_unused]] const ssize_t n = write(out[1], said.constData(), size_t(said.size()));
        _exit(0);
    }
    ::close(out[1]);
    QByteArray said;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        said.append(buf, n);
    ::close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return QFile::decodeName(said);
}

// The toolkit's options go to the application object; ours stay, in order.
TEST(CommandLine, ToolkitOptionsAreLeftToTheApplicationObject) {
    struct Case {
        QStringList in;
        QStringList out;
    };
    const QString p = QStringLiteral("zedovudera");
    const Case cases[] = {
        {{p, "-style", "Fusion"}, {p}},
        {{p, "--style=Fusion", "-reverse", "trip.tee"}, {p, "trip.tee"}},
        {{p, "-platform", "offscreen", "--export-csv", "a.tee", "-"},
         {p, "--export-csv", "a.tee", "-"}},
        {{p, "-stylesheet=x.qss", "--version"}, {p, "--version"}},
        {{p, "--reverse=yes"}, {p, "--reverse=yes"}}, // not the toolkit's form: ours to refuse
        {{p, "--csv-format", "locale"}, {p, "--csv-format", "locale"}},
        {{p, "--", "-style"}, {p, "--", "-style"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutToolkitOptions(c.in), c.out) << c.in.join(' ').toStdString();
}

TEST(WorkingDirectory, MovesToTheDocumentsFolderOnlyWhenTheCurrentOneIsReadOnly) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir dir(root.path());
    // Everything below is reachable by the ordinary user the child becomes.
    ASSERT_EQ(chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    for (const char* name : {"ro", "rw", "docs", "docs-full"})
        ASSERT_TRUE(dir.mkdir(name));
    chmod(QFile::encodeName(dir.filePath("ro")).constData(), 0555);
    chmod(QFile::encodeName(dir.filePath("rw")).constData(), 0777);
    chmod(QFile::encodeName(dir.filePath("docs")).constData(), 0777);
    // A documents "folder" that is a file: nothing can be made in it.
    QFile file(dir.filePath("docs-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A documents folder the user cannot write to.
    chmod(QFile::encodeName(dir.filePath("docs-full")).constData(), 0555);

    const struct {
        const char* name;
        QString cwd;
        QString documents;
        QString expected;
    } cases[] = {
        {"read-only: moves, making the folder", dir.filePath("ro"), dir.filePath("docs"),
         "moved " + dir.filePath("docs/ZedoVudera")},
        {"read-only, folder there: moves", dir.filePath("ro"), dir.filePath("docs"),
         "moved " + dir.filePath("docs/ZedoVudera")},
        {"writable: stays", dir.filePath("rw"), dir.filePath("docs"),
         "stayed " + dir.filePath("rw")},
        {"documents is a file: stays", dir.filePath("ro"), dir.filePath("docs-file"),
         "stayed " + dir.filePath("ro")},
        {"documents not writable: stays", dir.filePath("ro"), dir.filePath("docs-full"),
         "stayed " + dir.filePath("ro")},
        {"no documents folder known: stays", dir.filePath("ro"), QString(),
         "stayed " + dir.filePath("ro")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString said = runInChild(c.cwd, c.documents);
        ASSERT_FALSE(said.isEmpty()) << "the child could not run as an ordinary user";
        EXPECT_EQ(said, c.expected);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("docs/ZedoVudera")).isDir());
}

} // namespace
