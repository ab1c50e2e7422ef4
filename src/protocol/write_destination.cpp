/*
 * Resolves a path that is about to be written by walking it one entry at a time. The walk starts
 * from an O_PATH descriptor of the root or the current folder and keeps a queue of the entries
 * still to visit. A symbolic link's target is spliced in front of that queue, and an absolute
 * target moves the walk back to the root. The walk ends either with the open folder and the final
 * name, or with a readable reason from fail, which also closes the folder so that ok() turns
 * false. recheck repeats the last lookup on the kept descriptor, and the free functions turn the
 * walk into the messages a save shows.
 */
#include "protocol/write_destination.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// The reasons below are shown in the messages of a failed save.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(WriteDestination)
};

// Setting the descriptor to -1 lets this run twice on the same one, as it does after fail and
// again in the destructor.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The path's entries in order; a trailing slash asks for a folder, which "." stands for.
void pushFront(std::deque<QByteArray>& rest, const QByteArray& path) {
    // Empty parts from leading, doubled or trailing slashes are dropped. For example, "a//b/"
    // splits into a, "", b and "", and the last part becomes ".", so a, b and . are queued in that
    // order ahead of whatever is already waiting.
    QList<QByteArray> parts = path.split('/');
    if (path.endsWith('/'))
        parts.back() = ".";
    for (auto it = parts.crbegin(); it != parts.crend(); ++it)
        if (!it->isEmpty())
            rest.push_front(*it);
}

// The kernel's rule for links in shared folders (a sticky, world-writable folder such as
// /tmp): only links of this user or of the folder's owner are followed there.
bool plantedByAnother(int folder, const struct stat& link) {
    struct stat dir {};
    // A folder that cannot be examined counts as shared, and the link is refused.
    if (::fstat(folder, &dir) != 0)
        return true;
    // A folder is shared only when it has both the sticky bit and write permission for others. In
    // a root-owned folder with mode 1777, a link owned by a third user is refused, while one owned
    // by root or by the effective user is followed.
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != dir.st_uid;
}

} // namespace

QString ErrnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

WriteDestination::WriteDestination(const QString& path) {
    walk(QFile::encodeName(path));
}

WriteDestination::~WriteDestination() {
    closeFd(m_folder);
}

QString WriteDestination::notAFile(mode_t mode) {
    if (S_ISDIR(mode))
        return Text::tr("it is a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Text::tr("it is a device, not a file");
    if (S_ISFIFO(mode))
        return Text::tr("it is a named pipe, not a file");
    if (S_ISSOCK(mode))
        return Text::tr("it is a socket, not a file");
    if (S_ISLNK(mode))
        return Text::tr("a link took its place while it was being written");
    return Text::tr("it is not an ordinary file");
}

// Closing the folder is what makes ok() false, so every failure goes through here.
bool WriteDestination::fail(const QString& reason) {
    closeFd(m_folder);
    m_reason = reason;
    return false;
}

bool WriteDestination::failErrno(int error) {
    return fail(ErrnoText(error));
}

bool WriteDestination::walk(const QByteArray& path) {
    // An empty path fails as if the name did not exist.
    if (path.isEmpty())
        return failErrno(ENOENT);
    std::deque<QByteArray> rest;
    pushFront(rest, path);
    // For "/" pushFront queues nothing. The "." pushed here makes the walk reach the root and fail
    // there as a folder.
    if (rest.empty()) // "/" itself
        rest.push_back(".");
    // A relative path starts at the current working folder and an absolute one at the root. O_PATH
    // only refers to the folder; it does not open it for reading.
    m_folder = ::open(path.startsWith('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0)
        return failErrno(errno);

    int links = 0;
    while (!rest.empty()) {
        const QByteArray entry = rest.front();
        rest.pop_front();
        // An entry is last only when nothing follows it, counting any entries a link's target has
        // put in front of the rest.
        const bool last = rest.empty();
        // A path that ends in "." or ".." names a folder and is refused. A "." in the middle
        // leaves the walk where it is. A ".." moves up one level from where the walk actually
        // stands, after any links have been followed.
        if (entry == "." || entry == "..") {
            if (last)
                return fail(notAFile(S_IFDIR));
            if (entry == "..") {
                const int up = ::openat(m_folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (up < 0)
                    return failErrno(errno);
                closeFd(m_folder);
                m_folder = up;
            }
            continue;
        }
        struct stat st {};
        if (::fstatat(m_folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only a missing final entry means a new file; a folder missing on the way fails with
            // ENOENT.
            if (errno == ENOENT && last) {
                m_name = entry; // a new file
                return true;
            }
            return failErrno(errno);
        }
        if (S_ISLNK(st.st_mode)) {
            // Every link followed counts across the whole walk, so a loop of links ends with ELOOP
            // once MaxLinks is passed.
            if (++links > MaxLinks)
                return failErrno(ELOOP);
            if (plantedByAnother(m_folder, st))
                return fail(Text::tr("it is a link another user made in a shared folder, and such "
                               "links are not followed"));
            char target[PATH_MAX + 1];
            // readlinkat does not terminate the text, so only the n bytes it returns are used, and
            // it reads at most PATH_MAX.
            const ssize_t n = ::readlinkat(m_folder, entry.constData(), target, PATH_MAX);
            if (n < 0)
                return failErrno(errno);
            // An empty link target is treated like a missing entry.
            if (n == 0)
                return failErrno(ENOENT);
            const QByteArray to(target, n);
            // An absolute target restarts the walk from the root, while a relative one carries on
            // from the folder that holds the link.
            if (to.startsWith('/')) {
                const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (root < 0)
                    return failErrno(errno);
                closeFd(m_folder);
                m_folder = root;
            }
            pushFront(rest, to);
            if (rest.empty()) // a link to "/"
                rest.push_back(".");
            continue;
        }
        if (last) {
            // Only a regular file can end the walk. m_mode keeps its permission bits for the
            // caller.
            if (!S_ISREG(st.st_mode))
                return fail(notAFile(st.st_mode));
            m_name = entry;
            m_exists = true;
            m_mode = st.st_mode;
            return true;
        }
        if (!S_ISDIR(st.st_mode))
            return failErrno(ENOTDIR);
        // No link is followed here: one that took the folder's place meanwhile fails.
        const int next =
            ::openat(m_folder, entry.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return failErrno(errno);
        closeFd(m_folder);
        m_folder = next;
    }
    return failErrno(ENOENT);
}

// Unlike the walk, this follows no link. A link standing at the name now is refused with
// notAFile's link reason. A name that has vanished since the walk counts as free.
bool WriteDestination::recheck(QString* reason) const {
    struct stat st {};
    if (::fstatat(m_folder, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        // reason may be null when only the answer is wanted.
        if (reason)
            *reason = ErrnoText(errno);
        return false;
    }
    if (S_ISREG(st.st_mode))
        return true;
    if (reason)
        *reason = notAFile(st.st_mode);
    return false;
}

QString CheckWriteDestination(const QString& path) {
    // The destination's folder descriptor is closed again when to goes out of scope at the end of
    // this call.
    const WriteDestination to(path);
    if (!to.ok())
        return to.reason();
    // A new file needs a folder this user may write to; so does replacing one.
    if (::faccessat(to.folder(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return ErrnoText(errno);
    return {};
}

bool IsStandardOutput(const QString& path) {
    return path == QLatin1String("-");
}

QString CannotSaveMessage(const QString& path) {
    // Standard output is never checked, so "-" always yields an empty message.
    if (IsStandardOutput(path))
        return {};
    const QString reason = CheckWriteDestination(path);
    return reason.isEmpty() ? QString() : CannotSaveText(path, reason);
}

QString CannotSaveText(const QString& path, const QString& reason) {
    // The path is shown as an absolute path with the platform's separators, under the translation
    // context the atomic writer's messages use.
    return QCoreApplication::translate("AtomicFileWriter", "Cannot save \"%1\": %2")
        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), reason);
}
