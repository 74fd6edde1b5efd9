#pragma once

#include <QMainWindow>

class QDialog;

// The utility's main window as it looks, with nothing behind it: the same
// caption, font, size, menus and controls, and the log a new user first sees.
class ReferenceMainWindow : public QMainWindow
{
public:
    explicit ReferenceMainWindow(QDialog *settings);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void buildControls();

    QDialog *m_settings;
    bool m_firstShowing = true;
    class QPlainTextEdit *m_log = nullptr;
};
