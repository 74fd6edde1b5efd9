#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The controller's end of a pseudo-terminal, reachable through a symbolic link
// (ports/COM<N>) that any serial-port program can open like a device.
//
// The slave side is held open here as well, so the master never sees a hang-up
// while the program under test closes and reopens the port between exchanges.
// Output is written without blocking; what the line cannot take yet waits here.
class PtyPort : public QObject
{
    Q_OBJECT
public:
    explicit PtyPort(QObject *parent = nullptr);
    ~PtyPort() override;

    // Creates the pseudo-terminal (raw, 115200 8N1) and the link to it. Refuses a
    // link path that already exists, unless it is a link to nowhere.
    bool open(const QString &linkPath);

    // The device vanishes: both ends are closed. The link stays, pointing nowhere
    // (not to the freed device name, which another pseudo-terminal may get), until
    // the object is destroyed.
    void close();

    bool isOpen() const { return m_master >= 0; }
    QString devicePath() const { return m_device; }
    QString linkPath() const { return m_link; }

    void write(const QByteArray &bytes);

    // While chunk is not empty, the line is kept full with it, over and over.
    void setStream(const QByteArray &chunk);

    // Drops whatever the other side has not read yet.
    void discardPending();

    // While held, nothing is read: what the other side writes stays in the
    // kernel, as with a controller that is slow to take its input.
    void holdInput(bool held);

Q_SIGNALS:
    void received(const QByteArray &bytes);

private:
    void readable();
    void writable();
    void removeLink();

    int m_master = -1;
    int m_slave = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_out;
    QByteArray m_stream;
    QString m_device;
    QString m_link;
    QByteArray m_linkId; // the link as made here
};
