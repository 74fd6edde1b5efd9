#include "ui/MainForm.h"

#include "host/PortListSource.h"
#include "host/SerialDevice.h"
#include "host/SettingsLocation.h"
#include "ops/InterfaceSwitch.h"
#include "ops/StartupCheck.h"
#include "ops/WifiReset.h"
#include "ui/AboutBox.h"
#include "ui/OperationLockHolder.h"
#include "ui/ComputerCheckDialog.h"
#include "ui/HelpViewer.h"
#include "ui/SettingsForm.h"
#include "ui/UiLog.h"
#include "ui/WindowContext.h"
#include "ui/WindowFonts.h"
#include "ui/WindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

namespace {

constexpr int kClientWidth = 372;
constexpr int kClientHeight = 326;
constexpr int kControlsHeight = 69;

const QString kInitialProtocolTip = QStringLiteral("TCP (ASCOM)    UDP (Orbalin)");

} // namespace

TMainForm::TMainForm(AppState &state, const PlatformServices &services, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_services(services)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Zorvex interface utility"));
    setFont(MainWindowFont());
    // System menu and minimize only: no maximize, fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildMenu();
    buildControls();
    // The client area and the menu bar, fixed. The menu bar's height is known
    // only once the window system has the window (on Windows the style sizes
    // its items by the system's theme, and it may grow by a pixel): the layout
    // fixes the window's size again whenever that changes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The window sees every key before its controls (F1 for help).
    PreviewKeys(this);

    m_feedback = std::make_unique<OperationLockHolder>(m_services.prompts, &m_state.IniFilePath);
    m_state.Feedback = m_feedback.get();
    FormCreate();
    bSettings->setFocus();
}

TMainForm::~TMainForm()
{
    if (m_state.Feedback == m_feedback.get())
        m_state.Feedback = nullptr;
}

void TMainForm::buildMenu()
{
    MMenu = menuBar();
    MMenu->setObjectName(QStringLiteral("MMenu"));
    MMenu->setNativeMenuBar(false);

    const auto addMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = MMenu->addMenu(caption);
        menu->setObjectName(QLatin1String(name));
        return menu;
    };
    const auto addItem = [this](QMenu *menu, const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        menu->addAction(action);
        return action;
    };

    MMFile = addMenu("MMFile", QStringLiteral("&File"));
    MMFileReset = addItem(MMFile, "MMFileReset", QStringLiteral("&Reset Wi-Fi"));
    MMFileExit = addItem(MMFile, "MMFileExit", QStringLiteral("e&Xit"));

    MMEdit = addMenu("MMEdit", QStringLiteral("&Edit"));
    MMEditSettings = addItem(MMEdit, "MMEditSettings", QStringLiteral("&Settings..."));
    MMEditSwitch = addItem(MMEdit, "MMEditSwitch", QStringLiteral("S&witch"));
    MMEditAutoscan = addItem(MMEdit, "MMEditAutoscan", QStringLiteral("&Autoscan"));
    MMEditAutoscan->setCheckable(true);
    MMEditArvik60 = addItem(MMEdit, "MMEditArvik60", QStringLiteral("&Arvik-60"));
    MMEditArvik60->setCheckable(true);

    MMHelp = addMenu("MMHelp", QStringLiteral("&Help"));
    MMHelpContents = addItem(MMHelp, "MMHelpContents", QStringLiteral("&Contents..."));
    // Shown beside the item; with modifiers, F1 reaches FormKeyDown instead.
    MMHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
    MMHelpCheck = addItem(MMHelp, "MMHelpCheck", QStringLiteral("C&heck this computer..."));
    connect(MMHelpCheck, &QAction::triggered, this, &TMainForm::MMHelpCheckClick);
    MMHelpAbout = addItem(MMHelp, "MMHelpAbout", QStringLiteral("&About"));

    connect(MMFileReset, &QAction::triggered, this, &TMainForm::MMFileResetClick);
    connect(MMFileExit, &QAction::triggered, this, &TMainForm::MMFileExitClick);
    connect(MMEditSettings, &QAction::triggered, this, &TMainForm::MMEditSettingsClick);
    connect(MMEditSwitch, &QAction::triggered, this, &TMainForm::MMEditSwitchClick);
    // Autoscan toggles itself; the start-up check and the save read its state.
    connect(MMEditArvik60, &QAction::triggered, this, &TMainForm::MMEditArvik60Click);
    connect(MMHelpContents, &QAction::triggered, this, &TMainForm::MMHelpContentsClick);
    connect(MMHelpAbout, &QAction::triggered, this, &TMainForm::MMHelpAboutClick);
}

void TMainForm::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    pControls = new QWidget(client);
    pControls->setObjectName(QStringLiteral("pControls"));
    pControls->setGeometry(0, 0, kClientWidth, kControlsHeight);
    buildStatusAndButtons();
    buildProtocolSelector();

    Memo = new QPlainTextEdit(client);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(QStringLiteral("Activity log"));
    Memo->setGeometry(0, kControlsHeight, kClientWidth, kClientHeight - kControlsHeight);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setPlainText(QStringLiteral("Waiting...\n"));
}

void TMainForm::buildStatusAndButtons()
{
    lblActivePort = new QLabel(QStringLiteral("Active Port"), pControls);
    lblActivePort->setObjectName(QStringLiteral("lblActivePort"));
    // Screen readers read the status itself as the label's name; this says what it is.
    lblActivePort->setAccessibleDescription(QStringLiteral("Status line"));
    QFont bold = font();
    bold.setBold(true);
    lblActivePort->setFont(bold);
    lblActivePort->setGeometry(8, 8, 233, 18);

    bSettings = new QPushButton(QStringLiteral("Se&ttings"), pControls);
    bSettings->setObjectName(QStringLiteral("bSettings"));
    bSettings->setGeometry(8, 34, 90, 27);

    bSwitch = new QPushButton(QStringLiteral("&Switch"), pControls);
    bSwitch->setObjectName(QStringLiteral("bSwitch"));
    bSwitch->setGeometry(106, 34, 90, 27);

    connect(bSettings, &QPushButton::clicked, this, &TMainForm::bSettingsClick);
    connect(bSwitch, &QPushButton::clicked, this, &TMainForm::bSwitchClick);
}

void TMainForm::buildProtocolSelector()
{
    rgProtocol = new QGroupBox(QStringLiteral("Protocol"), pControls);
    rgProtocol->setObjectName(QStringLiteral("rgProtocol"));
    rgProtocol->setGeometry(250, 1, 114, 66);
    rgProtocol->setToolTip(kInitialProtocolTip);
    m_tcpButton = new QRadioButton(QStringLiteral("TCP/IP"), rgProtocol);
    m_tcpButton->setObjectName(QStringLiteral("rgProtocolTCP"));
    m_tcpButton->setGeometry(10, 20, 98, 20);
    m_udpButton = new QRadioButton(QStringLiteral("UDP/IP"), rgProtocol);
    m_udpButton->setObjectName(QStringLiteral("rgProtocolUDP"));
    m_udpButton->setGeometry(10, 42, 98, 20);
    m_protocolButtons = new QButtonGroup(this);
    m_protocolButtons->addButton(m_tcpButton, 0);
    m_protocolButtons->addButton(m_udpButton, 1);
    // The group already counts the newly checked button as its choice.
    connect(m_protocolButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rgProtocolClick();
    });
}

int TMainForm::ProtocolIndex() const
{
    return m_protocolButtons->checkedId();
}

void TMainForm::SetProtocolIndex(int index)
{
    if (index == ProtocolIndex())
        return;
    if (index == 0 || index == 1) {
        m_protocolButtons->button(index)->setChecked(true); // runs rgProtocolClick
        return;
    }
    // Clearing the selection (a saved index of -1 over an earlier one).
    m_protocolButtons->setExclusive(false);
    m_tcpButton->setChecked(false);
    m_udpButton->setChecked(false);
    m_protocolButtons->setExclusive(true);
}

// --- reporting ---------------------------------------------------------------

void TMainForm::ClearLog()
{
    Memo->clear();
}

void TMainForm::Log(const QString &line)
{
    // Each line ends with a line break, so the log's text is its lines joined.
    QTextCursor cursor(Memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line + QLatin1Char('\n'));
    Memo->moveCursor(QTextCursor::End);
}

void TMainForm::LogBlank()
{
    Log(QString());
}

QStringList TMainForm::LogLines() const
{
    QString text = Memo->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TMainForm::SetStatus(const QString &text)
{
    lblActivePort->setText(text);
}

void TMainForm::ClearStatus()
{
    lblActivePort->clear();
}

void TMainForm::Refresh()
{
    repaint();
}

// --- handlers ----------------------------------------------------------------

void TMainForm::FormCreate()
{
    const QString base = m_services.configBase ? m_services.configBase() : UserConfigBase();
    m_state.IniFileName = SettingsFileName();
    m_state.IniFilePath = SettingsFilePath(base);
    ClearLog();
    Refresh();
    m_state.ProtocolTouched = false;
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous() || m_startupCheckQueued)
        return;
    // Run the check from the event loop, once the window is really on screen.
    m_startupCheckQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_startupCheckQueued = false;
        FormShow();
    });
}

void TMainForm::FormShow()
{
    WindowContext context(m_state, m_services);
    RunStartupCheck(context);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A waiting exchange stops at once; the operation then unwinds quickly.
    m_state.Closing.raise();
    QMainWindow::closeEvent(event);
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Each key is seen once, before the control it is meant for: by the
        // focused control, or by the window itself when no control has focus.
        QWidget *focused = QApplication::focusWidget();
        QObject *first = focused && (focused == this || isAncestorOf(focused)) ? focused : this;
        if (watched == first)
            FormKeyDown(key->key(), key->modifiers());
    }
    if (event->type() == QEvent::FocusOut && (watched == m_tcpButton || watched == m_udpButton) &&
        focusMovesToAnotherControl(static_cast<QFocusEvent *>(event)->reason()))
        rgProtocolExit();
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::focusMovesToAnotherControl(Qt::FocusReason reason) const
{
    // Another window becoming active, a menu or a pop-up opening takes the focus
    // only for a while: it comes back to the selector, which was never left.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return false;
    // By the time the selector hears of it, the focus is already on its new control.
    QWidget *next = QApplication::focusWidget();
    return next && next != m_tcpButton && next != m_udpButton && isAncestorOf(next);
}

void TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    if (key == Qt::Key_F1)
        MMHelpContentsClick();
}

void TMainForm::bSettingsClick()
{
    if (m_state.Closing.isRaised())
        return; // an operation unwinding after the window closed
    qCInfo(lcUi) << "settings dialog shown";
    m_state.SettingsForm->show();
    m_state.SettingsForm->raise();
    m_state.SettingsForm->activateWindow();
}

void TMainForm::MMEditSettingsClick()
{
    bSettingsClick();
}

void TMainForm::bSwitchClick()
{
    WindowContext context(m_state, m_services);
    RunSwitch(context);
}

void TMainForm::MMEditSwitchClick()
{
    bSwitchClick();
}

void TMainForm::rgProtocolClick()
{
    const int index = ProtocolIndex();
    if (index == 0)
        rgProtocol->setToolTip(QStringLiteral("TCP (ASCOM)"));
    else if (index == 1)
        rgProtocol->setToolTip(QStringLiteral("UDP (Orbalin)"));
}

void TMainForm::rgProtocolExit()
{
    m_state.ProtocolTouched = true;
}

void TMainForm::MMFileResetClick()
{
    WindowContext context(m_state, m_services);
    RunWifiReset(context);
}

void TMainForm::MMFileExitClick()
{
    close();
}

void TMainForm::MMEditArvik60Click()
{
    rgProtocol->setVisible(MMEditArvik60->isChecked());
}

void TMainForm::MMHelpContentsClick()
{
    if (m_services.help)
        m_services.help->showContents();
}

void TMainForm::MMHelpCheckClick()
{
    ComputerCheckDialog::Facts facts;
    facts.setup.iniPath = m_state.IniFilePath;
    facts.setup.portsDir = PortsDirBeside(m_state.IniFilePath);
    facts.portList = [make = m_services.makePortList, dir = facts.setup.portsDir] {
        return make ? make(dir)->serialPorts() : QStringList();
    };
    facts.log = LogLines();
    auto *dialog = new ComputerCheckDialog(std::move(facts), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void TMainForm::MMHelpAboutClick()
{
    m_state.AboutBox->show();
    m_state.AboutBox->raise();
    m_state.AboutBox->activateWindow();
}
