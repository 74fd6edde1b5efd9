#pragma once

#include "host/ActiveInterface.h"
#include "host/Defaults.h"
#include "host/ProfileStore.h"
#include "host/SsidSection.h"

#include <QString>

class ProfileStore;

// One Wi-Fi network's remembered settings, as loaded; missing or unreadable
// keys take the defaults below.
struct NetworkRecord
{
    int comPort = 0;                  // "ComPort"; 0 = none
    QString host;                     // "HostStr"; DefaultHost() when absent
    int port = DefaultPort;           // "Port"
    TActiveInterface active = aiNone; // "Active"; a text that names neither interface is aiNone
    bool autoscan = false;            // "Autoscan"
    bool arvik60 = false;             // "Arvik-60"
    int protocol = -1;                // "Protocol": the protocol selector's index
};

// Reads, from one reading of the file where the store offers it (readWhole),
// in this order, ComPort, HostStr, Port, Active, Autoscan, Arvik-60 and
// Protocol from the network's section. Integers must be the whole value (an
// optional sign, then decimal digits, or hex digits after "$" or "0x");
// anything else gives the default. Booleans are integers that are not 0.
NetworkRecord LoadNetworkRecord(ProfileStore &store, const QString &ssid);

// What the settings dialog holds when it saves.
struct NetworkSave
{
    int comPort = 0;                  // GetComPortNumber of the port box text
    QString hostText;                 // the Host field as typed
    QString portText;                 // the Port field as typed
    TActiveInterface active = aiNone; // aiNone: "Active" is not written, the file keeps its text
    bool autoscan = false;
    bool arvik60 = false;
    int protocol = -1;
};

// Writes, in this order: ComPort when not 0; HostStr and Port when the Port
// value (the integer the Port text begins with) is not 0; Active when not
// empty; Autoscan and Arvik-60 as "1"/"0"; Protocol. Keys not written keep what
// the file held. The keys go to the store in one writeKeys call: IniFileStore
// makes them one change of the file (a failure writes none of them, and a save
// in another process never comes between), the profile service takes them one
// by one (a failed write ends the save at that key). Either way a failure
// throws SettingsWriteError.
void SaveNetworkRecord(ProfileStore &store, const QString &ssid, const NetworkSave &save);
// The keys and values a save writes, in the file's order.
ProfileEntries EntriesOfSave(const NetworkSave &save);
