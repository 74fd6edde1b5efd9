/*
 * Judges the remembered address by its text alone, the port first: a bad port ends the check
 * before the host is looked at. A host passes as an IPv4 address or as a well-formed host name.
 */
#include "host/AddressCheck.h"

#include "host/IntegerText.h"

#include <QHostAddress>
#include <QRegularExpression>

DoctorCheck CheckAddress(const QString &host, const QString &portText)
{
    const QString id = QStringLiteral("network.address");
    const int port = LeadingInteger(portText);
    const QString remedy = QStringLiteral("correct Host and Port in the settings dialog (the "
                                          "controller's own address and port 54372), then Test "
                                          "Wi-Fi");
    // Port 0 is refused as well, and 65535 is the last one accepted.
    if (port < 1 || port > 65535)
        return Failed(id,
                      QStringLiteral("the remembered Port \"%1\" is no port number").arg(portText),
                      remedy);
    QHostAddress address;
    const QString name = host.trimmed();
    // setAddress() also accepts IPv6, so the protocol is compared too; "::1" then falls into the
    // name branch, which refuses it.
    if (!address.setAddress(name) || address.protocol() != QAbstractSocket::IPv4Protocol) {
        // A host name is looked up when it is used.
        static const QRegularExpression hostName(
            QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*"
                           "[A-Za-z0-9])?)*$"));
        // "my-host.lan" matches, while "-host", "a..b" and "my_host" do not: each label starts and
        // ends with a letter or digit and has only those or hyphens between.
        if (name.isEmpty() || !hostName.match(name).hasMatch() || name.contains(u':'))
            return Failed(id,
                          QStringLiteral("the remembered Host \"%1\" is neither an IPv4 address "
                                         "nor a host name")
                              .arg(host),
                          remedy);
        return Passed(id, QStringLiteral("the controller is remembered as %1, port %2 (a name, "
                                         "looked up when used)")
                              .arg(name)
                              .arg(port));
    }
    return Passed(id, QStringLiteral("the controller is remembered at %1, port %2")
                          .arg(address.toString())
                          .arg(port));
}
