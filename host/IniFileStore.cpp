#include "host/IniFileStore.h"

#include "host/HostLog.h"
#include "host/IniDocument.h"
#include "host/SettingsWriteError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

IniFileStore::IniFileStore(QString path, qint64 maxBytes)
    : m_path(std::move(path)), m_maxBytes(maxBytes)
{
}

QString IniFileStore::readString(const QString &section, const QString &key,
                                 const QString &defaultValue)
{
    // Only a regular file: opening a named pipe, say, could wait forever.
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return defaultValue; // no file yet, or none that can be read: all defaults
    // In pieces: a single read(m_maxBytes) would claim the whole limit first.
    QByteArray bytes;
    while (bytes.size() < m_maxBytes) {
        const QByteArray piece = file.read(std::min<qint64>(64 * 1024, m_maxBytes - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    return IniDocument(bytes).value(section, key).value_or(defaultValue);
}

void IniFileStore::writeString(const QString &section, const QString &key, const QString &value)
{
    QByteArray bytes;
    if (QFileInfo::exists(m_path)) {
        // Opening for writing as well makes a read-only file fail here, as it
        // would with the profile service, although a rename could replace it.
        QFile file(m_path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            throw SettingsWriteError(m_path, file.errorString());
        if (!QFileInfo(m_path).isFile())
            throw SettingsWriteError(m_path, QStringLiteral("not a regular file"));
        if (file.size() > m_maxBytes)
            throw SettingsWriteError(
                m_path, QStringLiteral("the file is larger than %1 bytes").arg(m_maxBytes));
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw SettingsWriteError(m_path, file.errorString());
    }

    IniDocument document(bytes);
    document.setValue(section, key, value);

    // Unbuffered, so every failed write shows here: a write that fails only
    // while the buffer is flushed at commit would go unnoticed and a cut-off
    // file would replace the good one.
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw SettingsWriteError(m_path, out.errorString());
    const QByteArray written = document.toBytes();
    qint64 done = 0;
    while (done < written.size()) {
        const qint64 n = out.write(written.constData() + done, written.size() - done);
        // Without a commit the temporary file is discarded and the old one stays.
        if (n <= 0)
            throw SettingsWriteError(m_path, out.errorString());
        done += n;
    }
    if (!out.commit())
        throw SettingsWriteError(m_path, out.errorString());
    qCDebug(lcHost) << "settings written:" << section << key;
}
