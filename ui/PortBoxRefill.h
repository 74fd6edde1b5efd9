#pragma once

#include <QStringList>

class QComboBox;

// Puts a new port list into the editable port box while the user may be at it:
// the text in the field stays as it is, with its cursor and selected part, and
// a chosen entry that is still listed stays chosen. Nothing happens when the
// list is the same, so a change elsewhere in /dev does not disturb an open
// drop-down. Focus is left where it is. True when the list changed.
bool RefillPortBox(QComboBox *box, const QStringList &entries);
