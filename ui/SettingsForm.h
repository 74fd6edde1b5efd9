#pragma once

#include "ui/AppState.h"
#include "ui/PlatformServices.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class PortListSource;
struct RecordField;

// The settings dialog: the serial port, the controller's Wi-Fi address, the
// three link tests and Save. It also carries the busy state the operations
// share, and the link operations under their usual names (the run's controller
// session does them, handed the Host and Port fields at each edit). The
// record's fields go to and from the controls their rows name
// (host/NetworkRecord.h).
// Created hidden at start-up, shown and hidden, never re-created; every closing
// saves. A dialog, so that screen readers announce it as one.
class TSettingsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSettingsForm(AppState &state, const PlatformServices &services,
                           QWidget *parent = nullptr);
    ~TSettingsForm() override;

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

    // Handlers.
    void FormCreate();
    void bTestCOMClick();
    void bTestWiFiClick();
    void bTestCOMsClick();
    // Saves the current network's settings; throws SettingsWriteError.
    void bSaveClick();
    void bCloseClick();
    // Saves as the dialog closes; false (and the error shown) when the save failed.
    bool FormClose();
    void FormDestroy();

    // Busy state around every operation.
    void DisableButtons();
    void EnableButtons();

    // The link operations.
    QString SerialString(int ComPortNo, const QString &CmdStr, int Count);
    bool IsSerialActive(int ComPortNo);
    QString TCPString(const QString &CmdStr, int Count);
    bool IsWifiActiveTCP();
    QString UDPString(const QString &CmdStr, int Count);
    bool IsWifiActiveUDP();
    QString GetNetworkSSID();
    int GetComPortNumber(const QString &AText) const;

    AppState &State() { return m_state; }
    const PlatformServices &Services() const { return m_services; }

    // Escape closes the dialog as its close box does, saving.
    void reject() override;

    // Fills both windows from the current network's record (nothing without a
    // network): at creation, and when the network becomes known later.
    void loadSettings();

    // Reads the serial ports again into the port box (RefillPortBox: the text
    // stays). True when the list changed.
    bool refillPortList();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    // The control that shows a field of the record: the dialog's, else the main
    // window's; none for a field shown otherwise.
    QObject *fieldControl(const RecordField &field) const;
    void giveAddress();
    QString portsDir() const;
    // Runs the save; a failed write goes to the application's error display.
    bool saveShowingErrors(QWidget *errorParent);

    AppState &m_state;
    PlatformServices m_services;
    bool m_destroyed = false;
    bool m_shownBefore = false;
};
