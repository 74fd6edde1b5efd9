#include "host/ReportFile.h"

#include <QSaveFile>

// Windows has no root to keep out of another user's folder: the file is
// written as this user, whole or not at all.
bool WriteReportFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}
