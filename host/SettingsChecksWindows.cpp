/*
 * Examines the settings folder, the settings file, its text encoding and two lock files, and gives
 * one finding for each. The folder, file and lock checks ask the win32 helpers for a state or an
 * error code and turn it into a message with a remedy, while the encoding check reads the file's
 * bytes and judges them itself. Each check looks at its path afresh and none depends on the result
 * of another. A file that cannot be opened passes the encoding check, which points to
 * settings.file instead.
 */
#include "host/SettingsChecks.h"

#include "host/OperationLock.h"
#include "host/SettingsFileSize.h"
#include "win32/CommOpenProbe.h"
#include "win32/FileChecks.h"
#include "win32/ProfileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

// The settings folder and Zorva.ini as the profile service finds them on
// Windows: there, writable for this user, not locked, and in an encoding the
// service reads. Opens files only to learn whether they open.

namespace {

// The Windows codes ERROR_ACCESS_DENIED and ERROR_SHARING_VIOLATION, which CheckFile compares with
// the result of its read-write open to choose the remedy.
constexpr unsigned long kAccessDenied = 5;
constexpr unsigned long kSharingViolation = 32;

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::wstring Wide(const QString &path)
{
    return Native(path).toStdWString();
}

// The number is kept even when Windows has a text for it: code 5 gives the text followed by
// "(error 5)", or plain "error 5" when the text is empty.
QString ErrorText(unsigned long code)
{
    const QString text = QString::fromStdWString(win32::SystemErrorText(code));
    return text.isEmpty() ? QStringLiteral("error %1").arg(code)
                          : QStringLiteral("%1 (error %2)").arg(text).arg(code);
}

QString Me()
{
    // Used only to word messages. Whether access is possible is decided by trying it, so a changed
    // or unset USERNAME does not alter a finding.
    const QString name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("you") : name;
}

DoctorCheck CheckFolder(const QString &dir)
{
    const QString id = QStringLiteral("settings.folder");
    const win32::PathState state = win32::PathStateOf(Wide(dir));
    // Other is the one kind here whose message uses state.error: the look itself failed, so it is
    // not known whether the folder exists.
    if (state.kind == win32::PathKind::Other)
        return Failed(id,
                      QStringLiteral("the settings folder %1 cannot be looked at: %2")
                          .arg(Native(dir), ErrorText(state.error)),
                      QStringLiteral("check that your application data folder (%1) is yours")
                          .arg(Native(QFileInfo(dir).absolutePath())));
    if (state.kind == win32::PathKind::Missing)
        return Failed(id,
                      QStringLiteral("the settings folder %1 does not exist and cannot be made")
                          .arg(Native(dir)),
                      QStringLiteral("check that your application data folder (%1) is yours and "
                                     "writable")
                          .arg(Native(QFileInfo(dir).absolutePath())));
    if (state.kind == win32::PathKind::File)
        return Failed(id, QStringLiteral("%1 is a file, not a folder").arg(Native(dir)),
                      QStringLiteral("rename it (for example to %1.old)").arg(Native(dir)));
    // With the other kinds ruled out, the question is whether a file can be added to the folder,
    // which saving needs. Zero means it can; anything else is the error code shown in the message.
    const unsigned long error = win32::FolderAddFileError(Wide(dir));
    if (error != 0)
        return Failed(id,
                      QStringLiteral("the settings folder %1 is not writable for %2: %3")
                          .arg(Native(dir), Me(), ErrorText(error)),
                      QStringLiteral("give yourself Modify rights to it (Properties > Security), "
                                     "or ask whoever set it up"));
    return Passed(id, QStringLiteral("the settings folder %1 is writable").arg(Native(dir)));
}

DoctorCheck CheckFile(const QString &path, qint64 maxBytes)
{
    const QString id = QStringLiteral("settings.file");
    const win32::PathState state = win32::PathStateOf(Wide(path));
    if (state.kind == win32::PathKind::Missing)
        return Passed(
            id, QStringLiteral("%1 is not there yet; the first save makes it").arg(Native(path)));
    if (state.kind == win32::PathKind::Other)
        return Failed(
            id,
            QStringLiteral("%1 cannot be looked at: %2").arg(Native(path), ErrorText(state.error)),
            QStringLiteral("rename it, so that the next save makes a new file"));
    if (state.kind == win32::PathKind::Folder)
        return Failed(id, QStringLiteral("%1 is a folder, not a settings file").arg(Native(path)),
                      QStringLiteral("rename it (for example to %1.old); the next save makes a "
                                     "new file")
                          .arg(QFileInfo(path).fileName()));
    // Tested before the open because the read-only attribute also makes a read-write open fail
    // with access denied, and the advice about Modify rights given for that error would not help.
    if (state.readOnly)
        return Failed(id,
                      QStringLiteral("%1 is marked read-only: nothing can be saved into it")
                          .arg(Native(path)),
                      QStringLiteral("clear Read-only in its Properties"));
    const unsigned long error = win32::ReadWriteOpenError(Wide(path));
    // A sharing violation says nothing about this user's rights, only that another program has the
    // file open without sharing it, so the remedy is to close that program.
    if (error == kSharingViolation)
        return Failed(
            id,
            QStringLiteral("%1 is open in another program that keeps others out").arg(Native(path)),
            QStringLiteral("close that program (an editor, a backup or sync tool)"));
    // Advice on rights is given only for access denied. Renaming works as a remedy in either case
    // because a missing file is no fault: the next save makes it.
    if (error != 0)
        return Failed(id,
                      QStringLiteral("%1 is not readable and writable for %2: %3")
                          .arg(Native(path), Me(), ErrorText(error)),
                      error == kAccessDenied
                          ? QStringLiteral("give yourself Modify rights to it (Properties > "
                                           "Security), or rename it so that the next save makes "
                                           "a new file")
                          : QStringLiteral("rename it, so that the next save makes a new file"));
    // The size is brought to qint64 so that both sides of the comparison are signed. A file of
    // exactly maxBytes passes.
    if (qint64(state.size) > maxBytes)
        return SettingsFileTooLarge(id, path, qint64(state.size), maxBytes);
    return Passed(
        id,
        QStringLiteral("%1 (%2 bytes) is readable and writable").arg(Native(path)).arg(state.size));
}

bool IsUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work only when its result is converted to a QString, so text must be a
    // QString, made before hasError() is asked; with auto nothing would have been decoded yet.
    // Empty input counts as not being UTF-8.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.isEmpty();
}

// How the profile service reads the file: as UTF-16 LE after its byte-order
// mark, otherwise in the ANSI code page; a UTF-8 mark it does not know.
DoctorCheck CheckEncoding(const QString &path)
{
    const QString id = QStringLiteral("settings.encoding");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Passed(id, QStringLiteral("no file to read yet (see settings.file)"));
    // At most the first 1 MiB is read, and the findings below speak from that part alone.
    const QByteArray bytes = file.read(1024 * 1024);
    const QString resave = QStringLiteral("open it in Notepad and Save as with the encoding "
                                          "ANSI or UTF-16 LE, or rename it so that the next save "
                                          "makes a new file");
    // The byte-order marks are tested first because they consist of bytes above 0x7F: further
    // down, a marked file would be taken for ANSI text and pass.
    if (bytes.startsWith("\xFF\xFE"))
        return Passed(id, QStringLiteral("%1 is Unicode (UTF-16 LE), which Windows reads as it "
                                         "is")
                              .arg(Native(path)));
    if (bytes.startsWith("\xFE\xFF"))
        return Failed(id,
                      QStringLiteral("%1 is UTF-16 big-endian, which Windows does not read as "
                                     "settings")
                          .arg(Native(path)),
                      resave);
    // The mark's three bytes stand directly before the file's first character, so a section header
    // on the first line no longer begins with its bracket.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Failed(id,
                      QStringLiteral("%1 starts with a UTF-8 byte-order mark, which Windows does "
                                     "not honour: the first network's section is not found")
                          .arg(Native(path)),
                      resave);
    const unsigned codePage = win32::AnsiCodePage();
    // The cast matters where char is signed: byte 0xC3 would be -61 there, less than 0x80, and
    // would pass as ASCII. An empty file has no byte to fail the test and is reported as ASCII
    // too.
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return Passed(id, QStringLiteral("%1 is plain ASCII text (read in code page %2)")
                              .arg(Native(path))
                              .arg(codePage));
    // At least one byte is above 0x7F here, so IsUtf8 can only be true through real multi-byte
    // letters. For example "é" saved as C3 A9 is read as "Ã©" in code page 1252. The finding still
    // passes and only adds a note, which is left out for code page 65001 because that is UTF-8
    // itself.
    return Passed(id, QStringLiteral("%1 is ANSI text, read in code page %2%3")
                          .arg(Native(path))
                          .arg(codePage)
                          .arg(IsUtf8(bytes) && codePage != 65001
                                   ? QStringLiteral("; its other letters are written as UTF-8, "
                                                    "which that code page reads as other "
                                                    "characters")
                                   : QString()));
}

DoctorCheck CheckLockFile(const QString &id, const QString &path, const QString &heldMeans)
{
    unsigned long error = 0;
    switch (win32::LockStateOf(Wide(path), error)) {
    case win32::LockState::Missing:
        return Passed(id, QStringLiteral("%1 is free (made when needed)").arg(Native(path)));
    case win32::LockState::Free:
        return Passed(id, QStringLiteral("%1 is free").arg(Native(path)));
    case win32::LockState::Held:
        return Failed(
            id, QStringLiteral("%1 is locked by another program: %2").arg(Native(path), heldMeans),
            QStringLiteral("wait for it to finish, or end that program"));
    // Leaves the switch for the failure below, the only place that uses error; the other three
    // states have returned by then.
    case win32::LockState::Failed:
        break;
    }
    return Failed(id, QStringLiteral("%1 cannot be opened: %2").arg(Native(path), ErrorText(error)),
                  QStringLiteral("delete it; the program makes it again when needed"));
}

} // namespace

// Findings come in the order folder, file, encoding, busy lock, save lock.
DoctorChecks CheckSettingsFiles(const QString &iniPath, qint64 maxBytes)
{
    DoctorChecks checks;
    checks << CheckFolder(QFileInfo(iniPath).absolutePath());
    checks << CheckFile(iniPath, maxBytes);
    checks << CheckEncoding(iniPath);
    checks << CheckLockFile(QStringLiteral("settings.busy"), OperationLock::lockPathFor(iniPath),
                            QStringLiteral("it is talking to the controller"));
    // The path comes from ProfileLock, not from SettingsFileLock. It has to be the very file that
    // the saving code locks, or a save in progress would be reported as free.
    checks << CheckLockFile(QStringLiteral("settings.lock"),
                            QString::fromStdWString(win32::ProfileLock::LockPathFor(Wide(iniPath))),
                            QStringLiteral("it is saving the settings"));
    return checks;
}
