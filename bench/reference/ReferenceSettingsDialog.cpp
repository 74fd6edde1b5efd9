#include "ReferenceSettingsDialog.h"

#include "ui/WindowFonts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 266;
constexpr int kClientHeight = 217;

QFrame *panel(QWidget *parent, const QRect &geometry)
{
    auto *frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setGeometry(geometry);
    return frame;
}

QLabel *label(const QString &caption, QWidget *parent, const QRect &geometry, bool bold = false)
{
    auto *text = new QLabel(caption, parent);
    if (bold) {
        QFont font = text->font();
        font.setBold(true);
        text->setFont(font);
    }
    text->setGeometry(geometry);
    return text;
}

QPushButton *button(const QString &caption, QWidget *parent, const QRect &geometry)
{
    auto *pushButton = new QPushButton(caption, parent);
    pushButton->setAutoDefault(false);
    pushButton->setGeometry(geometry);
    return pushButton;
}

QLineEdit *field(const QString &hint, QWidget *parent, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignCenter);
    edit->setPlaceholderText(hint);
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

ReferenceSettingsDialog::ReferenceSettingsDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Zorvex Settings"));
    setFont(DialogFont());
    setFixedSize(kClientWidth, kClientHeight);

    QFrame *serial = panel(this, QRect(0, 0, kClientWidth, 76));
    QLabel *serialCaption = label(QStringLiteral("Serial Port"), serial, QRect(8, 6, 120, 17), true);
    auto *port = new QComboBox(serial);
    port->setEditable(true);
    port->setInsertPolicy(QComboBox::NoInsert);
    port->setGeometry(8, 32, 142, 24);
    label(QStringLiteral("<\u2014"), serial, QRect(152, 35, 26, 17))->setAlignment(Qt::AlignCenter);
    button(QStringLiteral("Test COMx"), serial, QRect(180, 30, 80, 28));

    QFrame *wifi = panel(this, QRect(0, 76, 145, 141));
    label(QStringLiteral("Wi-Fi"), wifi, QRect(8, 10, 44, 17), true);
    button(QStringLiteral("Test Wi-Fi"), wifi, QRect(54, 6, 84, 26));
    QLabel *hostCaption = label(QStringLiteral("Host"), wifi, QRect(8, 36, 60, 16));
    QLineEdit *host = field(QStringLiteral("(e.g. 192.168.77.1)"), wifi, QRect(6, 53, 133, 24));
    QLabel *portCaption = label(QStringLiteral("Port"), wifi, QRect(8, 82, 60, 16));
    QLineEdit *portNumber = field(QStringLiteral("(e.g. 54372)"), wifi, QRect(6, 99, 133, 24));
    host->setText(QStringLiteral("192.168.77.1"));
    portNumber->setText(QStringLiteral("54372"));
    serialCaption->setBuddy(port);
    hostCaption->setBuddy(host);
    portCaption->setBuddy(portNumber);

    QFrame *save = panel(this, QRect(146, 76, 120, 141));
    button(QStringLiteral("Test All"), save, QRect(10, 10, 100, 28));
    button(QStringLiteral("&Save"), save, QRect(10, 56, 100, 28));
    QPushButton *close = button(QStringLiteral("&Close"), save, QRect(10, 102, 100, 28));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}
