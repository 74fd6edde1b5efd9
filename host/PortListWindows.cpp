#include "host/PortListWindows.h"

#include "win32/SerialCommPorts.h"

QStringList PortListWindows::serialPorts() const
{
    QStringList result;
    for (const std::wstring &port : win32::SerialCommPorts())
        result << QString::fromStdWString(port);
    return result;
}
