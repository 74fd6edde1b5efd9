#pragma once

#include "host/ActiveInterface.h"

#include <QString>

struct NetworkRecord;
struct NetworkSave;

// A network's record as the program shows it: the settings dialog's fields, the
// main window's options and the active interface. The settings dialog and
// zorvexctl both go between record and fields through the two functions below
// only, so a setting is mapped in one place.
struct NetworkFields
{
    QString portBox; // "COM" + N; empty when the record names no port (the port
                     // list's first entry is taken then)
    QString host;    // the Host field
    QString port;    // the Port field: the record's number in decimal, or as typed
    TActiveInterface active = aiNone;
    bool autoscan = false;
    bool arvik60 = false;
    int protocol = -1; // the protocol selector's index
};

NetworkFields FieldsOfRecord(const NetworkRecord &record);
NetworkSave SaveOfFields(const NetworkFields &fields);
