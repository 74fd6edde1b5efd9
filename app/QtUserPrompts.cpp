#include "app/QtUserPrompts.h"

#include "host/NoNetworkAdvice.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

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

// The cause above the fix. Opening the settings page keeps the box up, for the
// look again once the fix is made there; an end asked for from outside leaves
// no button clicked.
bool QtUserPrompts::lookAgainForNetwork(QWidget *parent, const NoNetworkAdvice &advice)
{
    const PointerWhileAsking pointer;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), advice.cause,
                    QMessageBox::NoButton, parent);
    box.setInformativeText(advice.fix);
    QPushButton *open = nullptr;
    if (!advice.settingsPage.isEmpty())
        open = box.addButton(QStringLiteral("&Open Settings"), QMessageBox::ActionRole);
    QPushButton *again = box.addButton(QStringLiteral("&Look Again"), QMessageBox::AcceptRole);
    QPushButton *close = box.addButton(QMessageBox::Close);
    box.setDefaultButton(open ? open : again);
    box.setEscapeButton(close);
    for (;;) {
        box.exec();
        if (!open || box.clickedButton() != open)
            return box.clickedButton() == again;
        QDesktopServices::openUrl(QUrl(advice.settingsPage));
        box.setDefaultButton(again);
    }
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
