#pragma once

#include <QHash>
#include <QStringList>

class QComboBox;

// Puts a new port list into the editable port box while the user may be at it:
// the text in the field stays as it is, with its cursor and selected part, and
// a chosen entry that is still listed stays chosen. Nothing happens when the
// list is the same, so a change elsewhere in /dev does not disturb an open
// drop-down. Focus is left where it is. True when the list changed.
bool RefillPortBox(QComboBox *box, const QStringList &entries);

// Shows beside each listed entry its details (a device's name, a Bluetooth
// link's mark) in the drop-down list, and as its tool tip; the entry's text,
// which choosing it puts into the box, stays as it is ("COM5").
void ShowPortDetails(QComboBox *box, const QHash<QString, QString> &details);

// An entry of the box as its drop-down list shows it: "COM5  \u2013  USB-SERIAL CH340".
QString PortEntryShown(const QComboBox *box, int index);
