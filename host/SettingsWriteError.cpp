/*
 * Composes one sentence from path and reason, fixed as UTF-8 for what() at construction and built
 * again from the stored parts by userMessage().
 */
#include "host/SettingsWriteError.h"

#include <QDir>

namespace {

QString MessageFor(const QString &path, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" inside the path stays literal.
    return QStringLiteral("Cannot write the settings file %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

SettingsWriteError::SettingsWriteError(const QString &path, const QString &reason)
    : std::runtime_error(MessageFor(path, reason).toStdString()), m_path(path), m_reason(reason)
{
}

QString SettingsWriteError::userMessage() const
{
    return MessageFor(m_path, m_reason);
}
