/*
 * Builds the settings dialog's widgets at fixed pixel positions and returns pointers to them.
 * Small helpers make the framed panels, labels and buttons; BuildSettingsControls places three
 * panels on the dialog and the other controls on those panels, so a control's coordinates count
 * from its panel's corner. The Qt parents own the widgets, and the returned struct merely points
 * at them, so it must not be used once the dialog is gone. No signals are connected here.
 */
#include "ui/SettingsLayout.h"

#include "host/Defaults.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = SettingsClientSize.width();

QFrame *makePanel(const char *name, QWidget *parent, const QRect &geometry)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    panel->setGeometry(geometry);
    return panel;
}

// For bold, a copy of the label's current font is changed and set back, so family and size stay as
// they were.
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

SettingsControls BuildSettingsControls(QWidget *dialog)
{
    SettingsControls c;
    // The panels divide the 266 by 217 client area: this one takes rows 0 to 75, and the two below
    // start at 76 and are 141 high, ending at 217.
    c.pSerial = makePanel("pSerial", dialog, QRect(0, 0, kClientWidth, 76));
    c.lblSerial = makeLabel("lblSerial", QStringLiteral("Serial Port"), c.pSerial,
                            QRect(8, 6, 120, 17), true);
    c.cbComPort = new QComboBox(c.pSerial);
    c.cbComPort->setObjectName(QStringLiteral("cbComPort"));
    // Editable, so that a port outside the list can be typed; NoInsert keeps Enter from adding the
    // typed text to the list.
    c.cbComPort->setEditable(true);
    c.cbComPort->setInsertPolicy(QComboBox::NoInsert);
    c.cbComPort->addItems({QStringLiteral("Not selected"), QStringLiteral("Com 1"),
                           QStringLiteral("Com 2"), QStringLiteral("Com 3"),
                           QStringLiteral("Com 4")});
    c.cbComPort->setGeometry(8, 32, 142, 24);
    c.lblArrow =
        makeLabel("lblArrow", QStringLiteral("<\u2014"), c.pSerial, QRect(152, 35, 26, 17));
    c.lblArrow->setAlignment(Qt::AlignCenter);
    c.bTestCOM =
        makeButton("bTestCOM", QStringLiteral("Test COMx"), c.pSerial, QRect(180, 30, 80, 28));

    c.pWiFi = makePanel("pWiFi", dialog, QRect(0, 76, 145, 141));
    c.lblWifi = makeLabel("lblWifi", QStringLiteral("Wi-Fi"), c.pWiFi, QRect(8, 10, 44, 17), true);
    c.bTestWiFi =
        makeButton("bTestWiFi", QStringLiteral("Test Wi-Fi"), c.pWiFi, QRect(54, 6, 84, 26));
    c.lblHost = makeLabel("lblHost", QStringLiteral("Host"), c.pWiFi, QRect(8, 36, 60, 16));
    c.edHost = new QLineEdit(c.pWiFi);
    c.edHost->setObjectName(QStringLiteral("edHost"));
    c.edHost->setAlignment(Qt::AlignCenter);
    // A placeholder shows only while the field is empty and is not part of its text, so an
    // untouched field still reads as empty.
    c.edHost->setPlaceholderText(QStringLiteral("(e.g. ") + DefaultHost() + QStringLiteral(")"));
    c.edHost->setGeometry(6, 53, 133, 24);
    c.lblPort = makeLabel("lblPort", QStringLiteral("Port"), c.pWiFi, QRect(8, 82, 60, 16));
    c.edPort = new QLineEdit(c.pWiFi);
    c.edPort->setObjectName(QStringLiteral("edPort"));
    c.edPort->setAlignment(Qt::AlignCenter);
    c.edPort->setPlaceholderText(QStringLiteral("(e.g. 54372)"));
    c.edPort->setGeometry(6, 99, 133, 24);

    // Captions name their fields for screen readers.
    c.lblSerial->setBuddy(c.cbComPort);
    c.lblHost->setBuddy(c.edHost);
    c.lblPort->setBuddy(c.edPort);

    // Column 145 stays free between the lower panels: the Wi-Fi panel covers 0 to 144, this one
    // 146 to 265, the client area's last column.
    c.pSave = makePanel("pSave", dialog, QRect(146, 76, 120, 141));
    c.bTestCOMs =
        makeButton("bTestCOMs", QStringLiteral("Test All"), c.pSave, QRect(10, 10, 100, 28));
    c.bSave = makeButton("bSave", QStringLiteral("&Save"), c.pSave, QRect(10, 56, 100, 28));
    c.bClose = makeButton("bClose", QStringLiteral("&Close"), c.pSave, QRect(10, 102, 100, 28));
    return c;
}
