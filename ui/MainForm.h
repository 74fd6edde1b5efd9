#pragma once

#include "ui/AppState.h"
#include "ui/PlatformServices.h"

#include <QMainWindow>

#include <memory>

class OperationLockHolder;
class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The main window: status line, Settings and Switch buttons, the Wi-Fi protocol
// selector, the activity log and the menu. Operations report through the small
// reporting methods below, by way of ui/WindowContext.
class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(AppState &state, const PlatformServices &services,
                       QWidget *parent = nullptr);
    ~TMainForm() override;

    // What holds the operation lock while an operation runs, for the whole run.
    OperationLockHolder &LockHolder() { return *m_feedback; }

    // Controls, named as the window's handlers and ui/WindowContext use
    // them; the operations see none of them, only OperationContext.
    QWidget *pControls = nullptr;
    QLabel *lblActivePort = nullptr;
    QPushButton *bSettings = nullptr;
    QPushButton *bSwitch = nullptr;
    QGroupBox *rgProtocol = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QMenuBar *MMenu = nullptr;
    QMenu *MMFile = nullptr;
    QAction *MMFileReset = nullptr;
    QAction *MMFileExit = nullptr;
    QMenu *MMEdit = nullptr;
    QAction *MMEditSettings = nullptr;
    QAction *MMEditSwitch = nullptr;
    QAction *MMEditAutoscan = nullptr;
    QAction *MMEditArvik60 = nullptr;
    QMenu *MMHelp = nullptr;
    QAction *MMHelpContents = nullptr;
    QAction *MMHelpCheck = nullptr; // null where the check of this computer does not exist
    QAction *MMHelpAbout = nullptr;

    // The protocol selector's checked button: -1 none, 0 TCP, 1 UDP.
    int ProtocolIndex() const;
    void SetProtocolIndex(int index);

    // Reporting conventions shared by every operation.
    void ClearLog();
    void Log(const QString &line);
    void LogBlank();
    QStringList LogLines() const;
    void SetStatus(const QString &text);
    void ClearStatus();
    void Refresh();

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void bSettingsClick();
    void bSwitchClick();
    void MMEditSwitchClick();
    void rgProtocolClick();
    void rgProtocolExit();
    void MMFileResetClick();
    void MMFileExitClick();
    void MMEditSettingsClick();
    void MMEditArvik60Click();
    void MMHelpContentsClick();
    void MMHelpCheckClick();
    void MMHelpAboutClick();

    AppState &State() { return m_state; }
    const PlatformServices &Services() const { return m_services; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildStatusAndButtons();
    void buildProtocolSelector();
    void buildMenu();
    // A focus-out of the protocol selector that counts as leaving it.
    bool focusMovesToAnotherControl(Qt::FocusReason reason) const;

    AppState &m_state;
    PlatformServices m_services;
    QButtonGroup *m_protocolButtons = nullptr;
    QRadioButton *m_tcpButton = nullptr;
    QRadioButton *m_udpButton = nullptr;
    bool m_startupCheckQueued = false;
    std::unique_ptr<OperationLockHolder> m_feedback;
};
