#include "ui/SettingsForm.h"

#include "host/Defaults.h"
#include "host/NetworkNameSource.h"
#include "host/NetworkRecord.h"
#include "host/PortListSource.h"
#include "host/ProfileStore.h"
#include "host/SerialDevice.h"
#include "host/SettingsWriteError.h"
#include "host/SsidText.h"
#include "link/DelayMs.h"
#include "ops/ControllerSearch.h"
#include "ui/ControlValue.h"
#include "ui/MainForm.h"
#include "ui/PortBoxRefill.h"
#include "ui/PortListFollower.h"
#include "ui/SettingsLayout.h"
#include "ui/UiLog.h"
#include "ui/UserPrompts.h"
#include "ui/WaitCursor.h"
#include "ui/WindowContext.h"
#include "ui/WindowFonts.h"
#include "ui/WindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

TSettingsForm::TSettingsForm(AppState &state, const PlatformServices &services, QWidget *parent)
    : QDialog(parent, FixedDialogFlags), m_state(state), m_services(services)
{
    SetUpDialog(this, "SettingsForm", QStringLiteral("Zorvex Settings"), SettingsClientSize);
    buildControls();
    // The exchanges use the Host and Port as they stand, saved or not.
    connect(edHost, &QLineEdit::textChanged, this, &TSettingsForm::giveAddress);
    connect(edPort, &QLineEdit::textChanged, this, &TSettingsForm::giveAddress);
    m_state.Link.setPortsDir(portsDir());
    FormCreate();
    new PortListFollower(*this, m_state, m_services); // the dialog's child
}

TSettingsForm::~TSettingsForm()
{
    FormDestroy();
    m_state.Link.setAddress({}, {});
}

void TSettingsForm::giveAddress()
{
    m_state.Link.setAddress(edHost->text(), edPort->text());
}

QObject *TSettingsForm::fieldControl(const RecordField &field) const
{
    if (field.control.isEmpty())
        return nullptr;
    if (auto *own = findChild<QObject *>(field.control))
        return own;
    return m_state.MainForm->findChild<QObject *>(field.control);
}

void TSettingsForm::buildControls()
{
    static_cast<SettingsControls &>(*this) = BuildSettingsControls(this);
    connect(bTestCOM, &QPushButton::clicked, this, &TSettingsForm::bTestCOMClick);
    connect(bTestWiFi, &QPushButton::clicked, this, &TSettingsForm::bTestWiFiClick);
    connect(bTestCOMs, &QPushButton::clicked, this, &TSettingsForm::bTestCOMsClick);
    connect(bSave, &QPushButton::clicked, this, [this] { saveShowingErrors(this); });
    connect(bClose, &QPushButton::clicked, this, &TSettingsForm::bCloseClick);
}

// --- creation, load and save ---------------------------------------------------

QString TSettingsForm::portsDir() const
{
    return PortsDirBeside(m_state.IniFilePath);
}

void TSettingsForm::FormCreate()
{
    // The system's ports take the place of the designed entries, with no text.
    cbComPort->clear();
    cbComPort->setEditText(QString());
    refillPortList();
    loadSettings();
}

bool TSettingsForm::refillPortList()
{
    QStringList ports;
    if (m_services.makePortList)
        ports = m_services.makePortList(portsDir())->serialPorts();
    return RefillPortBox(cbComPort, ports);
}

void TSettingsForm::showEvent(QShowEvent *event)
{
    // Devices plugged in since the last showing are listed; what the user or the
    // settings put in the port box stays. The start-up check shows the dialog
    // moments after its creation read the list: that reading serves.
    const bool startupShowing = !m_shownBefore && m_state.OperationRunning;
    m_shownBefore = true;
    if (!startupShowing)
        refillPortList();
    QDialog::showEvent(event);
}

void TSettingsForm::loadSettings()
{
    const QString name = GetNetworkSSID();
    if (name.isEmpty())
        return;
    TMainForm &main = *m_state.MainForm;
    const auto store = m_services.makeProfileStore(m_state.IniFilePath);
    const NetworkRecord record = LoadNetworkRecord(*store, name);
    // Each field into the control named in its row.
    for (const RecordField &field : RecordFields()) {
        if (QObject *control = fieldControl(field))
            SetControlValue(*control, field.shown(record));
    }
    main.SetProtocolIndex(record.protocol);
    main.rgProtocol->setVisible(main.MMEditArvik60->isChecked());
    // Serial disables the protocol selector; Wi-Fi, and no known interface, enable it.
    m_state.ActiveInterface = record.active;
    main.rgProtocol->setEnabled(record.active != aiSerial);
    // No port remembered: the list's first entry.
    if (record.comPort == 0 && cbComPort->count() > 0)
        cbComPort->setCurrentIndex(0);
}

void TSettingsForm::bSaveClick()
{
    TMainForm &main = *m_state.MainForm;
    const QString name = GetNetworkSSID();
    if (name.isEmpty()) {
        main.Log(QStringLiteral("Not connected to Wi-Fi network"));
        main.LogBlank();
        return;
    }
    main.Log(QStringLiteral("Zorvex connected to ") + SsidForDisplay(name));
    qCInfo(lcUi) << "saving the settings of" << SsidForDisplay(name);

    NetworkRecord record;
    QStringList unbound; // keys whose control is missing: the file keeps its value
    for (const RecordField &field : RecordFields()) {
        if (field.control.isEmpty())
            continue; // shown otherwise (below)
        if (const QObject *control = fieldControl(field))
            field.take(record, ControlValue(*control));
        else
            unbound << field.key;
    }
    record.active = m_state.ActiveInterface;
    record.protocol = main.ProtocolIndex();

    // A control the table names but the dialog lacks: writing the record's
    // default would overwrite what the user saved.
    if (!unbound.isEmpty())
        qCWarning(lcUi) << "no control for" << unbound << "- those keys not saved";
    const auto store = m_services.makeProfileStore(m_state.IniFilePath);
    SaveNetworkRecord(*store, name, record, unbound);
}

void TSettingsForm::bCloseClick()
{
    close();
}

bool TSettingsForm::saveShowingErrors(QWidget *errorParent)
{
    try {
        bSaveClick();
        return true;
    } catch (const SettingsWriteError &error) {
        qCWarning(lcUi) << "settings not saved:" << error.userMessage();
        if (m_state.EndRequestedBySystem) {
            // Ended from outside: nobody may be there to dismiss a message box, so
            // the error goes to the error output and the program ends regardless.
            std::fprintf(stderr, "zorvex: %s\n", qPrintable(error.userMessage()));
            std::fflush(stderr);
        } else {
            m_services.prompts->showError(errorParent, error.userMessage());
        }
        return false;
    }
}

bool TSettingsForm::FormClose()
{
    return saveShowingErrors(this);
}

void TSettingsForm::reject()
{
    // QDialog would only hide: a closing that must save goes through closeEvent.
    close();
}

void TSettingsForm::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore(); // the save failed: the dialog stays open
}

void TSettingsForm::FormDestroy()
{
    // Once, at program end; the main window is still there to log into.
    if (m_destroyed || !m_state.MainForm)
        return;
    m_destroyed = true;
    saveShowingErrors(nullptr);
}

// --- busy state ------------------------------------------------------------------

void TSettingsForm::DisableButtons()
{
    WaitCursor::show();
    for (QPushButton *button : {m_state.MainForm->bSwitch, bTestCOM, bTestCOMs, bTestWiFi}) {
        // A disabled button would hand its focus on to the next control, which
        // may be the protocol selector: losing the focus there counts as using it.
        if (button->hasFocus())
            button->clearFocus();
        button->setEnabled(false);
    }
}

void TSettingsForm::EnableButtons()
{
    DelayMs(2500, &m_state.Closing);
    for (QPushButton *button : {m_state.MainForm->bSwitch, bTestCOM, bTestCOMs, bTestWiFi})
        button->setEnabled(true);
    WaitCursor::hide();
}

// --- tests -------------------------------------------------------------------------

void TSettingsForm::bTestCOMClick()
{
    WindowContext context(m_state, m_services);
    RunTestCom(context);
}

void TSettingsForm::bTestWiFiClick()
{
    WindowContext context(m_state, m_services);
    RunTestWiFi(context);
}

void TSettingsForm::bTestCOMsClick()
{
    WindowContext context(m_state, m_services);
    RunTestAll(context);
}

// --- the network ------------------------------------------------------------------

QString TSettingsForm::GetNetworkSSID()
{
    return m_services.networkName ? m_services.networkName->GetNetworkSSID() : QString();
}
