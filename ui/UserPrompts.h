#pragma once

#include <QString>

class QWidget;
struct NoNetworkAdvice;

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
    // Why there is no Wi-Fi network name and what to do, with a way to open
    // the settings page if there is one; true when the user asks to look again.
    virtual bool lookAgainForNetwork(QWidget *parent, const NoNetworkAdvice &advice) = 0;
    // The application's single error display.
    virtual void showError(QWidget *parent, const QString &message) = 0;
    // The platform's alert sound: a command could not be carried out now.
    virtual void beep() = 0;
};
