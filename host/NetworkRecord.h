#pragma once

#include "host/ActiveInterface.h"
#include "host/Defaults.h"
#include "host/ProfileStore.h"
#include "host/RecordField.h"
#include "host/SsidSection.h"

#include <QList>
#include <QString>
#include <QStringList>

class ProfileStore;

// One Wi-Fi network's remembered settings. A default record is what a network
// without a section has; RecordFields below says how each member is kept.
struct NetworkRecord
{
    int comPort = 0;                  // 0 = none
    QString host = DefaultHost();     // as typed
    int port = DefaultPort;           // the integer the Port field begins with
    TActiveInterface active = aiNone; // a text that names neither interface is aiNone
    bool autoscan = false;
    bool arvik60 = false;
    int protocol = -1; // the protocol selector's index
};

// The members whose keys need rules of their own (host/NetworkRecord.cpp).
RecordField ComPortField();  // "COMn" in the port box; written when not 0
RecordField HostField();     // written with Port
RecordField PortField();     // written, with HostStr, when not 0
RecordField ActiveField();   // "Serial" or "WiFi", exactly; written when one of them
RecordField ProtocolField(); // "TCP", "UDP" or "none" to zorvexctl

// The record's keys, in the order a save writes them. A row here is all a
// setting needs to be read, saved, shown by its control, printed by zorvexctl
// and, with setBy, changed by zorvexctl set (see docs/DEVELOPING.md, "Adding a
// setting").
inline const QList<RecordField> &RecordFields()
{
    static const QList<RecordField> fields{
        ComPortField().setBy("com"),
        HostField().setBy("host"),
        PortField().setBy("port"),
        ActiveField(),
        BoolField("Autoscan", &NetworkRecord::autoscan, "MMEditAutoscan", "Autoscan", "autoscan")
            .setBy("autoscan"),
        BoolField("Arvik-60", &NetworkRecord::arvik60, "MMEditArvik60", "Arvik-60", "arvik60")
            .setBy("arvik60"),
        ProtocolField(),
    };
    return fields;
}

// Reads every key of RecordFields from the network's section, from one
// reading of the file where the store offers it (readWhole). Integers must be
// the whole value (an optional sign, then decimal digits, or hex digits after
// "$" or "0x"); anything else gives the default. Booleans are integers that
// are not 0.
NetworkRecord LoadNetworkRecord(ProfileStore &store, const QString &ssid);

// Writes what EntriesOfSave gives, but for the keys kept. Keys not written
// keep what the file held.
// The keys go to the store in one writeKeys call: IniFileStore makes them one
// change of the file (a failure writes none of them, and a save in another
// process never comes between), the profile service takes them one by one (a
// failed write ends the save at that key). Either way a failure throws
// SettingsWriteError.
void SaveNetworkRecord(ProfileStore &store, const QString &ssid, const NetworkRecord &record,
                       const QStringList &keysKept = {});
// The keys and values a save writes, in the file's order.
ProfileEntries EntriesOfSave(const NetworkRecord &record);
// The record as its controls would give it back after showing it.
NetworkRecord RecordAsShown(const NetworkRecord &record);
