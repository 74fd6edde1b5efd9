#pragma once

#include <QString>

class QWidget;

// The few dialogs the program shows. Behind an interface so that tests can
// answer them.
class UserPrompts
{
public:
    virtual ~UserPrompts() = default;
    // A question with Yes, No and Cancel; true only for Yes.
    virtual bool confirm(QWidget *parent, const QString &question) = 0;
    // A plain message with an OK button.
    virtual void inform(QWidget *parent, const QString &message) = 0;
    // The application's single error display.
    virtual void showError(QWidget *parent, const QString &message) = 0;
    // The platform's alert sound: a command could not be carried out now.
    virtual void beep() = 0;
};
