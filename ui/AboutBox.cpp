#include "ui/AboutBox.h"

#include "host/SsidText.h"
#include "ui/SettingsForm.h"
#include "ui/WindowSetup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The sizes follow from the geometry set below: 8 + 321 + 8 = 337 across, and 216 + 27 + 8 = 251
// down to the margin under the button. Move a control and these must follow.
constexpr int kClientWidth = 337;
constexpr int kClientHeight = 251;

// The parent owns the label, so callers need not delete it.
QLabel *centredLabel(const char *name, const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

} // namespace

// The picture lives in this library's resources, which a static build must register.
static void initResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // the unnamed one above.
    Q_INIT_RESOURCE(resources);
}

void TPictureLabel::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    setAlignment(Qt::AlignCenter);
    // Scaled to fit inside the label: in 120 by 105, a square picture becomes 105 by 105 and is
    // centred.
    setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPictureLabel::setPictureFile(const QString &path)
{
    // Only the path is kept here; showEvent() does the loading.
    m_pictureFile = path;
    setAlignment(Qt::AlignCenter);
}

void TPictureLabel::showEvent(QShowEvent *event)
{
    // Loads once: after that m_picture is set and later shows skip this. A file that gives no
    // picture leaves it null, so the next show tries again.
    if (m_picture.isNull() && !m_pictureFile.isEmpty())
        setPicture(QPixmap(m_pictureFile));
    QLabel::showEvent(event);
}

void TPictureLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked();
}

void TPictureLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Scales from the kept original, not from the pixmap on show, so repeated resizing does not
    // blur the picture further. Before the first load there is nothing to scale.
    if (!m_picture.isNull())
        setPixmap(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

TAboutBox::TAboutBox(AppState &state, const PlatformServices &services, QWidget *parent)
    : QDialog(parent, FixedDialogFlags), m_state(state), m_services(services)
{
    SetUpDialog(this, "AboutBox", QStringLiteral("About Zorvex Switcher"),
                QSize(kClientWidth, kClientHeight));
    // Slightly translucent, where the window system can blend.
    setWindowOpacity(236.0 / 255.0);

    pHelpAbout = new QWidget(this);
    pHelpAbout->setObjectName(QStringLiteral("pHelpAbout"));
    pHelpAbout->setGeometry(8, 8, 321, 200);
    // Must come before the connections below, since it creates zorvaicon.
    buildPanel();

    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setToolTip(QStringLiteral("Close About Box"));
    OkButton->setGeometry(128, 216, 81, 27);
    OkButton->setDefault(true);
    OkButton->setFocus();

    connect(OkButton, &QPushButton::clicked, this, &TAboutBox::OkButtonClick);
    connect(zorvaicon, &TPictureLabel::doubleClicked, this, &TAboutBox::zorvaiconDblClick);

    // Key preview: the box sees Escape before its controls.
    PreviewKeys(this);
}

// The picture and the product's texts.
void TAboutBox::buildPanel()
{
    // Needed before the resource path below is read.
    initResources();
    zorvaicon = new TPictureLabel(pHelpAbout);
    zorvaicon->setObjectName(QStringLiteral("zorvaicon"));
    zorvaicon->setGeometry(8, 8, 120, 105);
    zorvaicon->setPictureFile(QStringLiteral(":/zorvex/zorvaicon.png"));
    zorvaicon->setToolTip(QStringLiteral("Double-click for more information"));

    // A copy of the box's own font, so only the product name becomes large and bold.
    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    lblProduct = centredLabel("lblProduct", QStringLiteral("Zorvex Switcher"), pHelpAbout,
                              QRect(132, 14, 185, 24));
    lblProduct->setFont(big);
    lblSubtitle = centredLabel("lblSubtitle", QStringLiteral("Port Interface Utility"), pHelpAbout,
                               QRect(132, 44, 185, 18));
    lblVersion = centredLabel("lblVersion", QStringLiteral("Version 1.3.3"), pHelpAbout,
                              QRect(132, 70, 185, 18));
    lblDeveloper = centredLabel("lblDeveloper", QStringLiteral("Tarvelle Instruments"), pHelpAbout,
                                QRect(132, 94, 185, 18));
    lblEmail = centredLabel("lblEmail", QStringLiteral("email: support@tarvelle.example"),
                            pHelpAbout, QRect(0, 122, 321, 18));
    lblCopyright =
        centredLabel("lblCopyright", QStringLiteral("Copyright \u00a9 2026 Tarvelle Instruments"),
                     pHelpAbout, QRect(0, 146, 321, 18));
    lblComment = centredLabel("lblComment", QStringLiteral("www.tarvelle.example"), pHelpAbout,
                              QRect(0, 170, 321, 18));
    // The network name is outside text: never read it as markup.
    lblCopyright->setTextFormat(Qt::PlainText);
}

void TAboutBox::OkButtonClick()
{
    close();
}

void TAboutBox::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    if (key == Qt::Key_Escape)
        close();
}

// With no settings window or no network name, the line keeps the text it had.
void TAboutBox::zorvaiconDblClick()
{
    const QString name = m_state.SettingsForm ? m_state.SettingsForm->GetNetworkSSID() : QString();
    if (!name.isEmpty())
        lblCopyright->setText(QStringLiteral("ZORVEX connected to ") + SsidForDisplay(name));
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        QWidget *focused = QApplication::focusWidget();
        // isAncestorOf() does not count the box itself, hence the separate test. If the focus is
        // outside the box or nowhere, the box is the one to listen to.
        QObject *first = focused && (focused == this || isAncestorOf(focused)) ? focused : this;
        // A key that a control ignores goes on to its parent and may be seen here again. With the
        // focus on OkButton, Escape counts when watched is OkButton and is passed over when it
        // reaches the box.
        if (watched == first) {
            const auto *key = static_cast<QKeyEvent *>(event);
            FormKeyDown(key->key(), key->modifiers());
        }
    }
    // The key is not swallowed: the control still gets it after FormKeyDown().
    return QDialog::eventFilter(watched, event);
}
