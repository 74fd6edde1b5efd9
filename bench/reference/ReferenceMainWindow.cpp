/*
 * Builds a main window with menus, controls and a log pane, but connects no action or button to
 * anything, so showing it costs the widgets and little else. The constructor sets the font, builds
 * the menu and the controls, and fixes the size last, since that depends on the finished menu bar.
 * After the first showing, showEvent() has the event loop replace the waiting text in the log.
 */
#include "ReferenceMainWindow.h"

#include "ui/WindowFonts.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

namespace {

constexpr int kClientWidth = 372;
// The height without the menu bar, which the constructor adds. Of these 326 pixels the controls
// take 69 and the log the remaining 257.
constexpr int kClientHeight = 326;
constexpr int kControlsHeight = 69;

} // namespace

ReferenceMainWindow::ReferenceMainWindow(QDialog *settings) : m_settings(settings)
{
    setWindowTitle(QStringLiteral("Zorvex interface utility"));
    // Has to come before buildControls(), which copies the window's font to make the bold status
    // label.
    setFont(MainWindowFont());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildMenu();
    buildControls();
    // Read after buildMenu(), because the height wanted by the bar depends on its entries. A bar
    // of 24 pixels gives a window 350 high.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

void ReferenceMainWindow::buildMenu()
{
    QMenuBar *bar = menuBar();
    // Keeps the bar inside the window even where the desktop offers a global menu; the fixed
    // height counts on it being there.
    bar->setNativeMenuBar(false);
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Reset Wi-Fi"));
    file->addAction(QStringLiteral("e&Xit"));
    QMenu *edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Settings..."));
    edit->addAction(QStringLiteral("S&witch"));
    edit->addAction(QStringLiteral("&Autoscan"))->setCheckable(true);
    edit->addAction(QStringLiteral("&Arvik-60"))->setCheckable(true);
    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Contents..."));
    help->addAction(QStringLiteral("C&heck this computer..."));
    help->addAction(QStringLiteral("&About"));
}

void ReferenceMainWindow::buildControls()
{
    auto *client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    auto *controls = new QWidget(client);
    controls->setGeometry(0, 0, kClientWidth, kControlsHeight);

    auto *status = new QLabel(QStringLiteral("Active Port"), controls);
    QFont bold = font();
    bold.setBold(true);
    status->setFont(bold);
    status->setGeometry(8, 8, 233, 18);
    auto *settingsButton = new QPushButton(QStringLiteral("Se&ttings"), controls);
    settingsButton->setGeometry(8, 34, 90, 27);
    auto *switchButton = new QPushButton(QStringLiteral("&Switch"), controls);
    switchButton->setGeometry(106, 34, 90, 27);

    auto *protocol = new QGroupBox(QStringLiteral("Protocol"), controls);
    protocol->setGeometry(250, 1, 114, 66);
    protocol->setToolTip(QStringLiteral("TCP (ASCOM)    UDP (Orbalin)"));
    auto *tcp = new QRadioButton(QStringLiteral("TCP/IP"), protocol);
    tcp->setGeometry(10, 20, 98, 20);
    auto *udp = new QRadioButton(QStringLiteral("UDP/IP"), protocol);
    udp->setGeometry(10, 42, 98, 20);
    // The group gives the buttons the ids 0 and 1 but does not own them; they belong to the
    // protocol box.
    auto *group = new QButtonGroup(this);
    group->addButton(tcp, 0);
    group->addButton(udp, 1);
    // The box and its buttons are still created, so their cost remains part of the start-up.
    protocol->setVisible(false); // Arvik-60 is off for a new user

    m_log = new QPlainTextEdit(client);
    m_log->setGeometry(0, kControlsHeight, kClientWidth, kClientHeight - kControlsHeight);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_log->setPlainText(QStringLiteral("Waiting...\n"));
    settingsButton->setFocus();
}

void ReferenceMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A window can get more than one show event, for instance after being hidden; only the first
    // one schedules the text.
    if (!m_firstShowing)
        return;
    m_firstShowing = false;
    // What the start-up check shows a user whose record says Wi-Fi with
    // Autoscan off, from the event loop as there.
    QTimer::singleShot(0, this, [this] {
        // Replaces "Waiting..." instead of adding to it. The window is the timer's context object,
        // so this does not run once the window is destroyed.
        m_log->setPlainText(QStringLiteral("Connected to Dome AP\n\n"
                                           "Zorvex was previously connected to the \n"
                                           "WiFi interface\n\n"));
    });
}
