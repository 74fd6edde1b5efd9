#include "ui/PortBoxRefill.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

bool RefillPortBox(QComboBox *box, const QStringList &entries)
{
    if (Items(box) == entries)
        return false;
    QLineEdit *field = box->lineEdit();
    const QString text = box->currentText();
    const int chosen =
        box->currentIndex() >= 0 && box->currentText() == box->itemText(box->currentIndex())
            ? entries.indexOf(text)
            : -1;
    const int cursor = field ? field->cursorPosition() : 0;
    const int selectionStart = field ? field->selectionStart() : -1;
    const int selectionLength = field ? field->selectedText().size() : 0;

    {
        // The text does not really change: no one is told it did.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(chosen);
        box->setEditText(text);
    }
    if (field) {
        if (selectionStart >= 0 && selectionLength > 0)
            field->setSelection(selectionStart, selectionLength);
        else
            field->setCursorPosition(cursor);
    }
    return true;
}
