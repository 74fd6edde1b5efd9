#pragma once

#include "ui/AppState.h"
#include "ui/PlatformServices.h"
#include "ui/SettingsLayout.h"

#include <QDialog>

#include <memory>

class PortListSource;
struct RecordField;

// The settings dialog: the serial port, the controller's Wi-Fi address, the
// three link tests and Save. It also carries the busy state the operations
// share, and hands the run's controller session (AppState::Link) the Host and
// Port fields at each edit; the operations reach the link through their
// context, not through the dialog. The record's fields go to and from the
// controls their rows name (host/NetworkRecord.h).
// Its controls are ui/SettingsLayout's (the members pSerial to bClose).
// Created hidden at start-up, shown and hidden, never re-created; every closing
// saves. A dialog, so that screen readers announce it as one.
class TSettingsForm : public QDialog, public SettingsControls
{
    Q_OBJECT
public:
    explicit TSettingsForm(AppState &state, const PlatformServices &services,
                           QWidget *parent = nullptr);
    ~TSettingsForm() override;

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

    // The connected Wi-Fi network's name, for the load, the save and the
    // operations (ui/WindowContext).
    QString GetNetworkSSID();

    AppState &State() { return m_state; }
    const PlatformServices &Services() const { return m_services; }

    // Escape closes the dialog as its close box does, saving.
    void reject() override;

    // Reads the serial ports again into the port box (RefillPortBox: the text
    // stays). True when the list changed.
    bool refillPortList();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void loadSettings();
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
