#pragma once

#include <Qt>

class QSize;
class QString;
class QWidget;

// What the program's windows share in their making.

// A fixed-size dialog: a title bar with the system menu and a close box only.
constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                             Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A dialog's name, title, font (the dialog font) and fixed size.
void SetUpDialog(QWidget *dialog, const char *name, const QString &title, const QSize &size);

// Key preview: the window, as event filter of itself and of every control made
// so far, sees each key before its controls do.
void PreviewKeys(QWidget *window);
