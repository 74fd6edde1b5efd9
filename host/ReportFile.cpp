/*
 * Writes a report so that its final name does not show a half-written file: the bytes go into a
 * new, randomly named file in the same folder, are synced, and only then is that file renamed over
 * the target. The folder is checked first, and the steps after that work through its one open
 * descriptor, so the folder's path is not looked up again.
 */
#include "host/ReportFile.h"

#include "host/DescriptorWrite.h"
#include "host/FileFacts.h"
#include "host/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameTries = 16;

// A new file of its own in dir, never one that was there: its descriptor and
// name, or -1 with errno set.
int CreateNew(int dir, const QByteArray &name, QByteArray *made)
{
    for (int i = 0; i < kNameTries; ++i) {
        *made = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        int fd;
        do {
            fd = ::openat(dir, made->constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        // Only a taken name is worth another try; other errors go straight to the caller.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // Every try met a taken name, so errno is still EEXIST.
    return -1;
}

} // namespace

bool WriteReportFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString absolute = QDir(path).absolutePath();
    const QString fileName = QFileInfo(absolute).fileName();
    // The slash is looked for in the path as given because absolutePath() drops it: "out/" would
    // otherwise become a file named "out".
    if (path.endsWith(QLatin1Char('/')) || fileName.isEmpty() || fileName == QLatin1String(".") ||
        fileName == QLatin1String("..")) {
        *error = QStringLiteral("it names a folder, not a file");
        return false;
    }
    const QString dir = QFileInfo(absolute).absolutePath();
    const SettingsFolder folder(dir, SettingsFolder::Missing::Fail, QString());
    if (!folder.isOpen()) {
        *error = folder.errorString();
        return false;
    }
    struct stat status = {};
    if (::fstat(folder.fd(), &status) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    // A sticky folder such as /tmp is let through, since others cannot rename or remove root's
    // files there.
    if (::geteuid() == 0 && !folder.asOwner() && OthersMayWrite(status) &&
        !(status.st_mode & S_ISVTX)) {
        *error = OthersMayWriteFinding(dir, status.st_mode) +
                 QStringLiteral(": write it in a folder of your own");
        return false;
    }
    const QByteArray name = QFile::encodeName(fileName);
    QByteArray made;
    const int fd = CreateNew(folder.fd(), name, &made);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Later calls may change errno, so the code of each step is kept and the first failure is the
    // one reported.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (written && closed &&
        ::renameat(folder.fd(), made.constData(), folder.fd(), name.constData()) == 0)
        return true;
    *error = qt_error_string(!written ? writeError : !closed ? closeError : errno);
    ::unlinkat(folder.fd(), made.constData(), 0);
    return false;
}
