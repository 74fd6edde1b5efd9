#pragma once

#include <QSize>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The settings dialog's controls as the user sees them: their names,
// captions, places and the captions' buddies, with nothing behind them. The
// dialog (ui/SettingsForm) connects them and shows the record in those its
// rows name; the benchmark's reference window shows them as they are, so the
// two keep in step by construction.
struct SettingsControls
{
    QFrame *pSerial = nullptr;
    QLabel *lblSerial = nullptr;
    QComboBox *cbComPort = nullptr;
    QLabel *lblArrow = nullptr;
    QPushButton *bTestCOM = nullptr;
    QFrame *pWiFi = nullptr;
    QLabel *lblWifi = nullptr;
    QPushButton *bTestWiFi = nullptr;
    QLabel *lblHost = nullptr;
    QLineEdit *edHost = nullptr;
    QLabel *lblPort = nullptr;
    QLineEdit *edPort = nullptr;
    QFrame *pSave = nullptr;
    QPushButton *bTestCOMs = nullptr;
    QPushButton *bSave = nullptr;
    QPushButton *bClose = nullptr;
};

// The dialog's client area; fixed.
constexpr QSize SettingsClientSize{266, 217};

// Makes the controls on the dialog.
SettingsControls BuildSettingsControls(QWidget *dialog);
