#include "ui/SettingsForm.h"

#include "host/ComPortNumber.h"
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

namespace {

constexpr int kClientWidth = 266;
constexpr int kClientHeight = 217;

QFrame *makePanel(const char *name, QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

QLabel *makeLabel(const char *name, const QString &caption, QWidget *parent, const QRect &geometry,
                  bool bold = false)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->setGeometry(geometry);
    return label;
}

QPushButton *makeButton(const char *name, const QString &caption, QWidget *parent,
                        const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter in a field does not press a button, as in the plain window it was.
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TSettingsForm::TSettingsForm(AppState &state, const PlatformServices &services, QWidget *parent)
    : QDialog(parent, FixedDialogFlags), m_state(state), m_services(services)
{
    SetUpDialog(this, "SettingsForm", QStringLiteral("Zorvex Settings"),
                QSize(kClientWidth, kClientHeight));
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
    pSerial = makePanel("pSerial", this, QRect(0, 0, kClientWidth, 76));
    lblSerial =
        makeLabel("lblSerial", QStringLiteral("Serial Port"), pSerial, QRect(8, 6, 120, 17), true);
    cbComPort = new QComboBox(pSerial);
    cbComPort->setObjectName(QStringLiteral("cbComPort"));
    cbComPort->setEditable(true);
    cbComPort->setInsertPolicy(QComboBox::NoInsert);
    cbComPort->addItems({QStringLiteral("Not selected"), QStringLiteral("Com 1"),
                         QStringLiteral("Com 2"), QStringLiteral("Com 3"),
                         QStringLiteral("Com 4")});
    cbComPort->setGeometry(8, 32, 142, 24);
    lblArrow = makeLabel("lblArrow", QStringLiteral("<\u2014"), pSerial, QRect(152, 35, 26, 17));
    lblArrow->setAlignment(Qt::AlignCenter);
    bTestCOM = makeButton("bTestCOM", QStringLiteral("Test COMx"), pSerial, QRect(180, 30, 80, 28));

    pWiFi = makePanel("pWiFi", this, QRect(0, 76, 145, 141));
    lblWifi = makeLabel("lblWifi", QStringLiteral("Wi-Fi"), pWiFi, QRect(8, 10, 44, 17), true);
    bTestWiFi = makeButton("bTestWiFi", QStringLiteral("Test Wi-Fi"), pWiFi, QRect(54, 6, 84, 26));
    lblHost = makeLabel("lblHost", QStringLiteral("Host"), pWiFi, QRect(8, 36, 60, 16));
    edHost = new QLineEdit(pWiFi);
    edHost->setObjectName(QStringLiteral("edHost"));
    edHost->setAlignment(Qt::AlignCenter);
    edHost->setPlaceholderText(QStringLiteral("(e.g. ") + DefaultHost() + QStringLiteral(")"));
    edHost->setGeometry(6, 53, 133, 24);
    lblPort = makeLabel("lblPort", QStringLiteral("Port"), pWiFi, QRect(8, 82, 60, 16));
    edPort = new QLineEdit(pWiFi);
    edPort->setObjectName(QStringLiteral("edPort"));
    edPort->setAlignment(Qt::AlignCenter);
    edPort->setPlaceholderText(QStringLiteral("(e.g. 54372)"));
    edPort->setGeometry(6, 99, 133, 24);

    // Captions name their fields for screen readers.
    lblSerial->setBuddy(cbComPort);
    lblHost->setBuddy(edHost);
    lblPort->setBuddy(edPort);

    pSave = makePanel("pSave", this, QRect(146, 76, 120, 141));
    bTestCOMs = makeButton("bTestCOMs", QStringLiteral("Test All"), pSave, QRect(10, 10, 100, 28));
    bSave = makeButton("bSave", QStringLiteral("&Save"), pSave, QRect(10, 56, 100, 28));
    bClose = makeButton("bClose", QStringLiteral("&Close"), pSave, QRect(10, 102, 100, 28));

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
    QHash<QString, QString> details;
    if (m_services.makePortList) {
        const std::unique_ptr<PortListSource> list = m_services.makePortList(portsDir());
        ports = list->serialPorts();
        details = list->entryDetails();
    }
    const bool changed = RefillPortBox(cbComPort, ports);
    ShowPortDetails(cbComPort, details);
    return changed;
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
    for (const RecordField &field : RecordFields()) {
        if (const QObject *control = fieldControl(field))
            field.take(record, ControlValue(*control));
    }
    record.active = m_state.ActiveInterface;
    record.protocol = main.ProtocolIndex();

    const auto store = m_services.makeProfileStore(m_state.IniFilePath);
    SaveNetworkRecord(*store, name, record);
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

// --- link operations: the run's controller session -------------------------------

QString TSettingsForm::SerialString(int ComPortNo, const QString &CmdStr, int Count)
{
    return m_state.Link.SerialString(ComPortNo, CmdStr, Count);
}

bool TSettingsForm::IsSerialActive(int ComPortNo)
{
    return m_state.Link.IsSerialActive(ComPortNo);
}

QString TSettingsForm::TCPString(const QString &CmdStr, int Count)
{
    return m_state.Link.TCPString(CmdStr, Count);
}

bool TSettingsForm::IsWifiActiveTCP()
{
    return m_state.Link.IsWifiActiveTCP();
}

QString TSettingsForm::UDPString(const QString &CmdStr, int Count)
{
    return m_state.Link.UDPString(CmdStr, Count);
}

bool TSettingsForm::IsWifiActiveUDP()
{
    return m_state.Link.IsWifiActiveUDP();
}

QString TSettingsForm::GetNetworkSSID()
{
    return m_services.networkName ? m_services.networkName->GetNetworkSSID() : QString();
}

int TSettingsForm::GetComPortNumber(const QString &AText) const
{
    return ::GetComPortNumber(AText);
}
