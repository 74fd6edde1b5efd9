/*
 * Gives dialogs their common properties and routes the events of a window's controls through the
 * window's own filter.
 */
#include "ui/WindowSetup.h"

#include "ui/WindowFonts.h"

#include <QWidget>

void SetUpDialog(QWidget *dialog, const char *name, const QString &title, const QSize &size)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(title);
    dialog->setFont(DialogFont());
    dialog->setFixedSize(size);
}

void PreviewKeys(QWidget *window)
{
    window->installEventFilter(window);
    // The search is recursive, so controls nested in panels are included.
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(window);
}
