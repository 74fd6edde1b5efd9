/*
 * Looks at the settings folder, the settings file and two lock files through POSIX calls and gives
 * one finding for each. Every check opens the containing folder anew through SettingsFolder,
 * returns at once if that refuses the path, and then examines the entry by its name relative to
 * the folder's descriptor. The checks share no state, so trouble found by one does not keep the
 * next from running. The owner, mode and error text met on the way go into the message and its
 * remedy.
 */
#include "host/SettingsChecks.h"

#include "host/FileFacts.h"
#include "host/OperationLock.h"
#include "host/OwnerRights.h"
#include "host/SettingsFileLock.h"
#include "host/SettingsFileSize.h"
#include "host/SettingsFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Who the settings work is done as: the folder's owner when root works in
// another user's folder, else this user.
QString Me(const SettingsFolder &folder)
{
    return UserName(folder.asOwner() ? folder.owner() : ::getuid());
}

// What to do when this user cannot write or read something of theirs.
QString TakeBackRemedy(const QString &path, const struct stat &status, const QString &me)
{
    // Another owner's file needs chown, because only its owner or root may change its mode; for
    // one's own file adding the mode bits is enough. Owners are compared by the name that UserName
    // gives, the same form in which me arrives.
    if (UserName(status.st_uid) != me)
        return QStringLiteral("it belongs to %1: give it back to yourself with "
                              "\"sudo chown %2 %3\"")
            .arg(UserName(status.st_uid), me, Native(path));
    return QStringLiteral("give yourself access with \"chmod u+rw %1\"").arg(Native(path));
}

// A folder on the way that others may write: the settings work refuses it.
DoctorCheck Refused(const QString &id, const SettingsFolder &folder)
{
    return Failed(id, OthersMayWriteFinding(folder.refusedFolder(), folder.refusedMode()),
                  OthersMayWriteRemedy(folder.refusedFolder(), folder.refusedMode()));
}

// Everything is looked at as the settings work would: by descriptor in the
// folder, with its owner's rights when root looks at another user's folder,
// so the report says nothing its owner could not find out.
DoctorCheck CheckFolder(const QString &dir)
{
    const QString id = QStringLiteral("settings.folder");
    const SettingsFolder folder(dir, SettingsFolder::Missing::Fail);
    if (folder.refused())
        return Refused(id, folder);
    struct stat status = {};
    if (!folder.isOpen()) {
        // What is there in its place, seen from the folder above.
        const SettingsFolder above(QFileInfo(dir).absolutePath(), SettingsFolder::Missing::Fail);
        const QByteArray name = QFile::encodeName(QFileInfo(dir).fileName());
        // With flags 0 fstatat follows a link, so a link to a folder counts as a folder and status
        // describes its target. If the folder above does not open either, nothing is known of the
        // entry and it is reported as not existing.
        const bool there =
            above.isOpen() && ::fstatat(above.fd(), name.constData(), &status, 0) == 0;
        if (there && S_ISDIR(status.st_mode))
            return Failed(
                id,
                QStringLiteral("the settings folder %1 (owner %2) cannot be entered "
                               "by %3: %4")
                    .arg(Native(dir), UserName(status.st_uid), Me(folder), folder.errorString()),
                TakeBackRemedy(dir, status, Me(folder)));
        if (!there)
            return Failed(
                id,
                QStringLiteral("the settings folder %1 does not exist and cannot be made")
                    .arg(Native(dir)),
                QStringLiteral("check that your configuration folder (%1) is yours and writable")
                    .arg(Native(QFileInfo(dir).absolutePath())));
        // Only an entry that exists and is no folder gets this far, so status holds a real mode
        // for FileKind to name.
        return Failed(
            id, QStringLiteral("%1 is %2, not a folder").arg(Native(dir), FileKind(status.st_mode)),
            QStringLiteral("move it away (\"mv %1 %1.old\")").arg(Native(dir)));
    }
    // Asking the descriptor describes the folder that was opened, even if the path has come to
    // lead elsewhere since. If the call fails, the owner is left empty in the messages.
    const QString owner = ::fstat(folder.fd(), &status) == 0 ? UserName(status.st_uid) : QString();
    const QString me = Me(folder);
    // Making a file in a folder takes search permission as well as write permission, so both are
    // asked for; "." names the opened folder itself.
    if (!MayAccess(folder.fd(), ".", W_OK | X_OK))
        return Failed(id,
                      QStringLiteral("the settings folder %1 (owner %2) is not writable for %3")
                          .arg(Native(dir), owner, me),
                      TakeBackRemedy(dir, status, me));
    return Passed(
        id,
        QStringLiteral("the settings folder %1 (owner %2) is writable").arg(Native(dir), owner));
}

DoctorCheck CheckFile(const QString &path, qint64 maxBytes)
{
    const QString id = QStringLiteral("settings.file");
    const SettingsFolder folder(QFileInfo(path).absolutePath(), SettingsFolder::Missing::Fail);
    if (folder.refused())
        return Refused(id, folder);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    struct stat status = {};
    struct stat entry = {};
    if (!folder.isOpen() || ::fstatat(folder.fd(), name.constData(), &status, 0) != 0) {
        // errno means something only if fstatat ran, and it must be kept now because the second
        // look below can overwrite it. A folder that did not open counts as ENOENT, so this check
        // passes and the folder's trouble is left to settings.folder.
        const int error = folder.isOpen() ? errno : ENOENT;
        // A dangling link gives ENOENT as well, since the first look follows links. Looking at the
        // entry itself tells the two apart: a name that is not there passes, a link that leads
        // nowhere fails and is to be removed.
        const bool link =
            folder.isOpen() &&
            ::fstatat(folder.fd(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(entry.st_mode);
        if (error == ENOENT && !link)
            return Passed(
                id,
                QStringLiteral("%1 is not there yet; the first save makes it").arg(Native(path)));
        return Failed(
            id,
            QStringLiteral("%1 cannot be looked at: %2").arg(Native(path), qt_error_string(error)),
            QStringLiteral("remove the broken link or entry: \"rm %1\"").arg(Native(path)));
    }
    if (!S_ISREG(status.st_mode))
        return Failed(id,
                      QStringLiteral("%1 is %2, not a settings file")
                          .arg(Native(path), FileKind(status.st_mode)),
                      QStringLiteral("move it away (\"mv %1 %1.old\"); the next save makes a new "
                                     "file")
                          .arg(Native(path)));
    const QString owner = UserName(status.st_uid);
    const QString me = Me(folder);
    if (!MayAccess(folder.fd(), name.constData(), R_OK | W_OK))
        return Failed(id,
                      QStringLiteral("%1 (owner %2) is not readable and writable for %3")
                          .arg(Native(path), owner, me),
                      TakeBackRemedy(path, status, me));
    // The size is that of the file a link leads to, as status came from the look that follows
    // links. A file of exactly maxBytes still passes.
    if (status.st_size > maxBytes)
        return SettingsFileTooLarge(id, path, status.st_size, maxBytes);
    return Passed(id, QStringLiteral("%1 (owner %2, %3 bytes) is readable and writable")
                          .arg(Native(path), owner)
                          .arg(status.st_size));
}

DoctorCheck CheckLockFile(const QString &id, const QString &path, const QString &heldMeans)
{
    const SettingsFolder folder(QFileInfo(path).absolutePath(), SettingsFolder::Missing::Fail);
    if (folder.refused())
        return Refused(id, folder);
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    struct stat status = {};
    // Unlike the settings file, a lock file is looked at without following links, so a link shows
    // up as a link and fails the test for a regular file below, whatever it leads to.
    if (!folder.isOpen() ||
        ::fstatat(folder.fd(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Passed(id, QStringLiteral("%1 is free (made when needed)").arg(Native(path)));
    if (!S_ISREG(status.st_mode))
        return Failed(
            id,
            QStringLiteral("%1 is %2, where a lock file must be a regular file")
                .arg(Native(path), FileKind(status.st_mode)),
            QStringLiteral("remove it: \"%1 %2\"")
                .arg(S_ISDIR(status.st_mode) ? QStringLiteral("rm -r") : QStringLiteral("rm"),
                     Native(path)));
    // The entry may be swapped between the look above and this open: O_NOFOLLOW makes a link fail,
    // and O_NONBLOCK keeps a named pipe from waiting for a writer. Without O_CREAT the check does
    // not make a lock file of its own.
    const int fd =
        ::openat(folder.fd(), name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const QString why = qt_error_string(errno); // before the user look-ups below
        return Failed(id, QStringLiteral("%1 cannot be opened: %2").arg(Native(path), why),
                      TakeBackRemedy(path, status, Me(folder)));
    }
    // LOCK_NB returns at once if someone else holds the lock. When the attempt succeeds, this
    // check is itself the holder until the close, and a program trying at that moment finds the
    // file locked, so nothing slow belongs between the two calls.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // and with it the lock just taken
    if (!free) {
        // The holder is searched for by device and inode, which identify the file whatever path it
        // was opened by. An empty answer only makes the message less exact; the finding fails all
        // the same.
        const QString holder = LockHolder(status.st_dev, status.st_ino);
        return Failed(id,
                      QStringLiteral("%1 is locked by %2: %3")
                          .arg(Native(path),
                               holder.isEmpty() ? QStringLiteral("another program") : holder,
                               heldMeans),
                      QStringLiteral("wait for it to finish, or end that program"));
    }
    return Passed(id, QStringLiteral("%1 is free").arg(Native(path)));
}

} // namespace

// Findings come in the order folder, file, busy lock, save lock. The two lock checks differ only
// in id, path and the words for what a holder is doing.
DoctorChecks CheckSettingsFiles(const QString &iniPath, qint64 maxBytes)
{
    DoctorChecks checks;
    checks << CheckFolder(QFileInfo(iniPath).absolutePath());
    checks << CheckFile(iniPath, maxBytes);
    checks << CheckLockFile(QStringLiteral("settings.busy"), OperationLock::lockPathFor(iniPath),
                            QStringLiteral("it is talking to the controller"));
    checks << CheckLockFile(QStringLiteral("settings.lock"), SettingsFileLock::lockPathFor(iniPath),
                            QStringLiteral("it is saving the settings"));
    return checks;
}
