/*
 * Replaces the entries of an editable port box without disturbing the field, and keeps each
 * entry's details apart from its text. RefillPortBox clears the box and with it the details, so
 * ShowPortDetails has to run again after a refill that changed the list. The details lie under an
 * item role of their own, and both the delegate and PortEntryShown join them to the entry through
 * Shown.
 */
#include "ui/PortBoxRefill.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

constexpr int kDetailsRole = Qt::UserRole + 1;

// Draws an entry of the drop-down list with its details after it.
class PortDetailsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = Shown(option->text, index.data(kDetailsRole).toString());
    }

public:
    static QString Shown(const QString &entry, const QString &details)
    {
        return details.isEmpty() ? entry : entry + QStringLiteral("  \u2013  ") + details;
    }
};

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
    // An entry counts as chosen only while the field still shows its text; text typed over it
    // gives -1. It is then looked up again by text: with COM5 chosen, a list going from COM3, COM5
    // to COM5, COM7 moves the index from 1 to 0.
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
        // Has to follow setCurrentIndex, which puts the chosen entry's text into the field, or
        // empties it at -1.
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

void ShowPortDetails(QComboBox *box, const QHash<QString, QString> &details)
{
    // A list without details (Linux's entries say it themselves) keeps the
    // box's own look.
    const bool ours = dynamic_cast<PortDetailsDelegate *>(box->itemDelegate()) != nullptr;
    // Once the delegate is in place an empty map still goes on, so that earlier details and tool
    // tips are cleared.
    if (details.isEmpty() && !ours)
        return;
    if (!ours)
        box->setItemDelegate(new PortDetailsDelegate(box));
    const QSignalBlocker blocker(box);
    for (int i = 0; i < box->count(); ++i) {
        const QString shown = details.value(box->itemText(i));
        box->setItemData(i, shown, kDetailsRole);
        box->setItemData(i, shown.isEmpty() ? QVariant() : QVariant(shown), Qt::ToolTipRole);
    }
}

QString PortEntryShown(const QComboBox *box, int index)
{
    return PortDetailsDelegate::Shown(box->itemText(index),
                                      box->itemData(index, kDetailsRole).toString());
}
