/*
 * Runs Xvfb as a child process and reads the display number from its output. The wait in start()
 * ends with a full line, the end of the process or about 20 seconds, and stop() also runs from the
 * destructor.
 */
#include "VirtualDisplay.h"

#include <QElapsedTimer>

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

bool VirtualDisplay::start(QString *error)
{
    // Xvfb picks a free display and names it on its standard output.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1024x768x24")});
    if (!m_process.waitForStarted()) {
        *error = QStringLiteral("Xvfb cannot be started (scripts/install-deps.sh)");
        return false;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // The number may arrive in pieces, so only the newline shows it is whole: "9" and then "7\n"
    // give ":97".
    while (!out.contains('\n') && clock.elapsed() < 20000 &&
           m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
    }
    // After a timeout Xvfb may still be running; ending it is left to stop().
    if (!out.contains('\n')) {
        *error = QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(out.trimmed());
    return true;
}

void VirtualDisplay::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    m_process.waitForFinished(5000);
}
