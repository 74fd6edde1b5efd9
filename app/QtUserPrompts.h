/*
 * Declares message boxes that wait for their answer: confirm() is true only for Yes,
 * lookAgainForNetwork() only for Look Again.
 */
#pragma once

#include "ui/UserPrompts.h"

// The program's dialogs as ordinary message boxes.
class QtUserPrompts : public UserPrompts
{
public:
    bool confirm(QWidget *parent, const QString &question) override;
    void inform(QWidget *parent, const QString &message) override;
    bool lookAgainForNetwork(QWidget *parent, const NoNetworkAdvice &advice) override;
    void showError(QWidget *parent, const QString &message) override;
    void beep() override;
};
