#include "app/QtUserPrompts.h"

#include <QApplication>
#include <QMessageBox>

bool QtUserPrompts::confirm(QWidget *parent, const QString &question)
{
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void QtUserPrompts::inform(QWidget *parent, const QString &message)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

void QtUserPrompts::showError(QWidget *parent, const QString &message)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), message);
}
