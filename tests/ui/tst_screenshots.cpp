#include "WindowsFixture.h"

#include "app/RunApplication.h"
#include "ui/MainForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The program's three windows on a real X server (Xvfb, the xcb platform):
// each is shown as the user shows it, saved as a PNG in the build folder, and
// checked for captions that do not fit their controls and for controls that
// overlap or stick out of their panel.
class TestScreenshots : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkFindsFaults_data();
    void checkFindsFaults();
    void threeWindows();
};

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
        const QString shown = label->buddy() ? withoutMnemonic(label->text()) : label->text();
        const int room = label->contentsRect().width() - 2 * std::max(label->margin(), 0);
        if (fm.horizontalAdvance(shown) > room)
            fault(QStringLiteral("caption \"%1\"").arg(shown), fm.horizontalAdvance(shown), room);
        if (fm.height() > label->contentsRect().height())
            fault(QStringLiteral("caption height"), fm.height(), label->contentsRect().height());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty())
            return;
        if (button->sizeHint().width() > button->width() + 1)
            fault(QStringLiteral("caption \"%1\"").arg(withoutMnemonic(button->text())),
                  button->sizeHint().width(), button->width());
        if (fm.height() > button->height())
            fault(QStringLiteral("caption height"), fm.height(), button->height());
    } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        const int needed = fm.horizontalAdvance(group->title()) + 16;
        if (needed > group->width())
            fault(QStringLiteral("title \"%1\"").arg(group->title()), needed, group->width());
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        const int needed = fm.horizontalAdvance(shown) + 8;
        if (!shown.isEmpty() && needed > edit->width())
            fault(QStringLiteral("text \"%1\"").arg(shown), needed, edit->width());
    } else if (const auto *bar = qobject_cast<const QMenuBar *>(w)) {
        const auto actions = bar->actions();
        for (QAction *action : actions) {
            if (!bar->rect().contains(bar->actionGeometry(action)))
                fault(QStringLiteral("menu \"%1\"").arg(withoutMnemonic(action->text())),
                      bar->actionGeometry(action).right() + 1, bar->width());
        }
    }
}

// Controls that overlap a sibling, or reach outside their parent.
void checkPlacement(const QWidget *parent, QStringList &faults)
{
    QList<const QWidget *> shown;
    const auto kids = parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *kid : kids) {
        if (kid->isWindow() || !kid->isVisible() || !ownControl(kid))
            continue;
        if (!parent->rect().contains(kid->geometry()))
            faults
                << QStringLiteral("%1 reaches outside %2").arg(widgetName(kid), widgetName(parent));
        for (const QWidget *other : std::as_const(shown)) {
            if (kid->geometry().intersects(other->geometry()))
                faults << QStringLiteral("%1 overlaps %2").arg(widgetName(kid), widgetName(other));
        }
        shown << kid;
    }
}

QStringList layoutFaults(QWidget *window)
{
    QStringList faults;
    QList<QWidget *> all = window->findChildren<QWidget *>();
    all.prepend(window);
    for (QWidget *w : std::as_const(all)) {
        if (!w->isVisible())
            continue;
        checkText(w, faults);
        checkPlacement(w, faults);
    }
    return faults;
}

QWidget *topLevel(const char *name)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}

} // namespace

void TestScreenshots::checkFindsFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all fits") << ""
                              << "";
    QTest::newRow("label too narrow") << "narrow label"
                                      << "lblCaption: caption";
    QTest::newRow("button too narrow") << "narrow button"
                                       << "bAction: caption";
    QTest::newRow("siblings overlap") << "overlap"
                                      << "bAction overlaps lblCaption";
    QTest::newRow("outside the panel") << "outside"
                                       << "bAction reaches outside pPanel";
}

void TestScreenshots::checkFindsFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    QWidget window;
    window.setObjectName(QStringLiteral("Window"));
    window.resize(300, 120);
    auto *panel = new QWidget(&window);
    panel->setObjectName(QStringLiteral("pPanel"));
    panel->setGeometry(0, 0, 300, 120);
    auto *label = new QLabel(QStringLiteral("Serial Port"), panel);
    label->setObjectName(QStringLiteral("lblCaption"));
    label->setGeometry(8, 8, 120, 20);
    auto *button = new QPushButton(QStringLiteral("Test COMx"), panel);
    button->setObjectName(QStringLiteral("bAction"));
    button->setGeometry(140, 4, 120, 30);
    if (fault == QLatin1String("narrow label"))
        label->setFixedWidth(20);
    else if (fault == QLatin1String("narrow button"))
        button->setFixedWidth(30);
    else if (fault == QLatin1String("overlap"))
        button->move(100, 4);
    else if (fault == QLatin1String("outside"))
        button->move(250, 4);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList faults = layoutFaults(&window);
    if (expected.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.first().startsWith(expected), qPrintable(faults.first()));
    }
}

void TestScreenshots::threeWindows()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString outDir = QStringLiteral(SCREENSHOT_DIR);
    QVERIFY(QDir().mkpath(outDir));

    WindowsFixture f;
    f.name.ssid = QStringLiteral("Zorvex-Demo");
    f.services.networkName = &f.name;
    // Arvik-60 on, so the protocol selector is shown and checked too.
    f.writeIni("[Zorvex-Demo]\nComPort=5\nHostStr=127.0.0.1\nPort=54372\nActive=Serial\n"
               "Arvik-60=1\nProtocol=0\n");

    QStringList faults;
    QStringList saved;
    // Runs inside the program's message loop, after the start-up check.
    QTimer::singleShot(0, this, [&] {
        auto *main = qobject_cast<TMainForm *>(topLevel("MainForm"));
        if (!main || !QTest::qWaitForWindowExposed(main)) {
            faults << QStringLiteral("the main window did not appear");
            QApplication::quit();
            return;
        }
        main->MMEditSettings->trigger();
        main->MMHelpAbout->trigger();
        const QList<QPair<const char *, const char *>> windows = {
            {"MainForm", "main"}, {"SettingsForm", "settings"}, {"AboutBox", "about"}};
        for (const auto &[name, file] : windows) {
            QWidget *window = topLevel(name);
            if (!window || !QTest::qWaitForWindowExposed(window)) {
                faults << QStringLiteral("%1 was not shown (%2 %3)")
                              .arg(QLatin1String(name))
                              .arg(window ? window->isVisible() : -1)
                              .arg(window && window->windowHandle()
                                       ? window->windowHandle()->isExposed()
                                       : -1);
                continue;
            }
            QTest::qWait(50); // let the first paint settle
            const QString path =
                QDir(outDir).filePath(QLatin1String(file) + QStringLiteral(".png"));
            if (window->grab().save(path))
                saved << path;
            else
                faults << QStringLiteral("cannot write %1").arg(path);
            const QStringList found = layoutFaults(window);
            for (const QString &fault : found)
                faults << QLatin1String(name) + QStringLiteral(": ") + fault;
        }
        main->MMFileExit->trigger();
    });

    QCOMPARE(RunApplication(f.services), 0);
    QCOMPARE(f.prompts.messages, QStringList()); // the start-up check found the network
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(saved.size(), 3);
    for (const QString &path : std::as_const(saved)) {
        const QPixmap picture(path);
        QVERIFY2(!picture.isNull() && picture.width() > 100, qPrintable(path));
    }
    qInfo("Screenshots: %s", qPrintable(saved.join(QLatin1String(", "))));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
