/*
 * Carries a network's settings from the stored record to the displayed fields and from the fields
 * to what is saved. Numbers become text on the way out, but the port goes back as typed, without
 * being parsed here.
 */
#include "host/NetworkFields.h"

#include "host/ComPortNumber.h"
#include "host/NetworkRecord.h"

NetworkFields FieldsOfRecord(const NetworkRecord &record)
{
    NetworkFields fields;
    // Without this test a record with no port would show as "COM0".
    if (record.comPort != 0)
        fields.portBox = QStringLiteral("COM") + QString::number(record.comPort);
    fields.host = record.host;
    fields.port = QString::number(record.port);
    fields.active = record.active;
    fields.autoscan = record.autoscan;
    fields.arvik60 = record.arvik60;
    fields.protocol = record.protocol;
    return fields;
}

NetworkSave SaveOfFields(const NetworkFields &fields)
{
    NetworkSave save;
    save.comPort = GetComPortNumber(fields.portBox);
    save.hostText = fields.host;
    save.portText = fields.port;
    save.active = fields.active;
    save.autoscan = fields.autoscan;
    save.arvik60 = fields.arvik60;
    save.protocol = fields.protocol;
    return save;
}
