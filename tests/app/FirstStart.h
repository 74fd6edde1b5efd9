#pragma once

#include <QByteArray>
#include <QString>

class QProcess;

// The program run as a process on its first start on "Dome AP": the settings
// file holds only another network's section, so the settings dialog opens, and
// whichever way the program is then ended, it saves the record once.
inline const QByteArray kOther = "[Other]\r\nComPort=4\r\nHostStr=10.0.0.9\r\n";
inline const QString kError = QStringLiteral("zorvex: Cannot write the settings file");

// Reads the program's standard error into *err until it says the settings
// dialog is shown (true), it ends or 30 s pass. The program runs with
// QT_LOGGING_RULES=zorvex.ui.info=true.
bool WaitForSettingsDialog(QProcess &program, QByteArray *err);

// After the end: one save logged, and then either no error and the record
// written after the other section, or the error once and the file as before.
void VerifyOneSave(const QByteArray &err, const QString &ini, bool writable,
                   const QByteArray &before);
