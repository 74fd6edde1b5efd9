#include "app/QtUserPrompts.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>

namespace {

// A question asked while an operation runs shows the ordinary pointer over the
// box, not the operation's wait cursor.
class PointerWhileAsking
{
public:
    PointerWhileAsking()
    {
        if (m_busy)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PointerWhileAsking()
    {
        if (m_busy)
            QGuiApplication::restoreOverrideCursor();
    }
    PointerWhileAsking(const PointerWhileAsking &) = delete;
    PointerWhileAsking &operator=(const PointerWhileAsking &) = delete;

private:
    const bool m_busy = QGuiApplication::overrideCursor() != nullptr;
};

} // namespace

bool QtUserPrompts::confirm(QWidget *parent, const QString &question)
{
    const PointerWhileAsking pointer;
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void QtUserPrompts::inform(QWidget *parent, const QString &message)
{
    const PointerWhileAsking pointer;
    QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

void QtUserPrompts::showError(QWidget *parent, const QString &message)
{
    const PointerWhileAsking pointer;
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), message);
}

void QtUserPrompts::beep()
{
    QApplication::beep();
}
