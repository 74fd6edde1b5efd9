/*
 * Walks a window's visible widgets and describes in text the captions that do not fit and the
 * named controls that overlap or leave their parent. LayoutFaults runs both checks on each visible
 * widget, and they append to one shared list, so an empty list means nothing was found. The sample
 * builder makes a small window with at most one planted fault, and the case table pairs each fault
 * with the start of the message it causes. The remaining functions supply names and settings for
 * pictured windows and find a window by its object name.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace {

QString widgetName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The project's own controls: named, and not the inner parts of Qt's widgets.
bool ownControl(const QWidget *w)
{
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

// Doubled ampersands are parked as \x01 so that removing the single ones leaves them alone: "Save
// && E&xit" becomes "Save & Exit".
QString withoutMnemonic(QString text)
{
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

void checkText(const QWidget *w, QStringList &faults)
{
    const QFontMetrics fm = w->fontMetrics();
    const auto fault = [&](const QString &what, int needed, int has) {
        faults << QStringLiteral("%1: %2 clipped (needs %3 px, has %4)")
                      .arg(widgetName(w), what)
                      .arg(needed)
                      .arg(has);
    };
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || label->wordWrap())
            return;
        // QLabel treats an ampersand as a shortcut mark only when it has a buddy; otherwise it is
        // drawn and takes up width.
        const QString shown = label->buddy() ? withoutMnemonic(label->text()) : label->text();
        // The margin applies on both sides: a contents width of 120 with a margin of 4 leaves 112.
        const int room = label->contentsRect().width() - 2 * std::max(label->margin(), 0);
        if (fm.horizontalAdvance(shown) > room)
            fault(QStringLiteral("caption \"%1\"").arg(shown), fm.horizontalAdvance(shown), room);
        if (fm.height() > label->contentsRect().height())
            fault(QStringLiteral("caption height"), fm.height(), label->contentsRect().height());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return;
        // The size hint includes the style's padding and any icon, so it is compared with the full
        // width. One pixel is tolerated: a hint of 80 passes at 79 and fails at 78.
        if (button->sizeHint().width() > button->width() + 1)
            fault(QStringLiteral("caption \"%1\"").arg(withoutMnemonic(button->text())),
                  button->sizeHint().width(), button->width());
        if (fm.height() > button->height())
            fault(QStringLiteral("caption height"), fm.height(), button->height());
    } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        // Allows 16 px beyond the text, so a 100 px title needs a box at least 116 wide.
        const int needed = fm.horizontalAdvance(group->title()) + 16;
        if (needed > group->width())
            fault(QStringLiteral("title \"%1\"").arg(group->title()), needed, group->width());
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        // An empty field shows its placeholder, so that is the text that has to fit.
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        const int needed = fm.horizontalAdvance(shown) + 8;
        if (!shown.isEmpty() && needed > edit->width())
            fault(QStringLiteral("text \"%1\"").arg(shown), needed, edit->width());
    } else if (const auto *bar = qobject_cast<const QMenuBar *>(w)) {
        const auto actions = bar->actions();
        for (QAction *action : actions) {
            // QRect::right() is x + width - 1, hence the + 1 below: an entry at 90 that is 40 wide
            // needs 130.
            if (!bar->rect().contains(bar->actionGeometry(action)))
                fault(QStringLiteral("menu \"%1\"").arg(withoutMnemonic(action->text())),
                      bar->actionGeometry(action).right() + 1, bar->width());
        }
    }
}

// Where a control is: "x,y wxh".
QString place(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Controls that overlap a sibling, or reach outside their parent.
void checkPlacement(const QWidget *parent, QStringList &faults)
{
    QList<const QWidget *> shown;
    const auto kids = parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *kid : kids) {
        // Child windows are placed on the screen, not inside the parent, so their geometry cannot
        // be compared here.
        if (kid->isWindow() || !kid->isVisible() || !ownControl(kid))
            continue;
        // Both rectangles are in the parent's coordinates, whose own rect starts at 0,0.
        if (!parent->rect().contains(kid->geometry()))
            faults << QStringLiteral("%1 reaches outside %2 (%3 in %4)")
                          .arg(widgetName(kid), widgetName(parent), place(kid->geometry()),
                               place(parent->rect()));
        // Comparing only with earlier siblings reports each pair once, the later child first.
        // Controls that merely touch do not intersect.
        for (const QWidget *other : std::as_const(shown)) {
            if (kid->geometry().intersects(other->geometry()))
                faults << QStringLiteral("%1 overlaps %2 (%3 and %4)")
                              .arg(widgetName(kid), widgetName(other), place(kid->geometry()),
                                   place(other->geometry()));
        }
        shown << kid;
    }
}

} // namespace

QStringList LayoutFaults(QWidget *window)
{
    QStringList faults;
    // findChildren searches all depths but leaves out the window itself, so it is added by hand.
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : std::as_const(all)) {
        // The window must be shown before the check: until then nothing in it is visible and the
        // list stays empty.
        if (!w->isVisible())
            continue;
        checkText(w, faults);
        checkPlacement(w, faults);
    }
    return faults;
}

QList<LayoutFaultCase> LayoutFaultCases()
{
    return {{"all fits", "", ""},
            {"label too narrow", "narrow label", "lblCaption: caption"},
            {"button too narrow", "narrow button", "bAction: caption"},
            {"siblings overlap", "overlap", "bAction overlaps lblCaption"},
            {"outside the panel", "outside", "bAction reaches outside pPanel"}};
}

// The caller owns the window, which deletes the panel and its controls. An unknown or empty fault
// name leaves the layout that fits.
std::unique_ptr<QWidget> LayoutFaultSample(const QString &fault)
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("Window"));
    window->resize(300, 120);
    auto *panel = new QWidget(window.get());
    panel->setObjectName(QStringLiteral("pPanel"));
    panel->setGeometry(0, 0, 300, 120);
    auto *label = new QLabel(QStringLiteral("Serial Port"), panel);
    label->setObjectName(QStringLiteral("lblCaption"));
    label->setGeometry(8, 8, 120, 20);
    auto *button = new QPushButton(QStringLiteral("Test COMx"), panel);
    button->setObjectName(QStringLiteral("bAction"));
    button->setGeometry(140, 4, 120, 30);
    // The label covers x 8 to 127, so a button at 140 clears it and one at 100 overlaps. At 250
    // the 120 px button ends at 370, past the panel's 300.
    if (fault == QLatin1String("narrow label"))
        label->setFixedWidth(20);
    else if (fault == QLatin1String("narrow button"))
        button->setFixedWidth(30);
    else if (fault == QLatin1String("overlap"))
        button->move(100, 4);
    else if (fault == QLatin1String("outside"))
        button->move(250, 4);
    return window;
}

QString ScreenshotNetwork()
{
    return QStringLiteral("Zorvex-Demo");
}

// The section name repeats what ScreenshotNetwork returns, so change both together.
QByteArray ScreenshotSettings()
{
    return "[Zorvex-Demo]\nComPort=5\nHostStr=127.0.0.1\nPort=54372\nActive=Serial\n"
           "Arvik-60=1\nProtocol=0\n";
}

QList<PicturedWindow> PicturedWindows()
{
    return {{"MainForm", "main"}, {"SettingsForm", "settings"}, {"AboutBox", "about"}};
}

// Hidden windows are searched too. The first match is returned, still owned elsewhere, or null
// when no window has the name.
QWidget *TopLevelNamed(const char *name)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}
