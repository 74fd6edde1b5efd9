/*
 * Works the real main window, settings dialog and About box with clicks, keys and focus changes,
 * and checks what a user or a screen reader gets from them. Each test makes its own
 * WindowsFixture, and what the windows read while they are made, such as ports and ini text, has
 * to be set before create(). Several tests set OperationRunning before they show the main window,
 * which keeps the start-up check from starting. The key and focus tests need a window that really
 * becomes active, so they go through focusInActiveWindow and fail where the platform refuses
 * activation.
 */
#include "WindowsFixture.h"

#include "link/DelayMs.h"
#include "ui/AboutBox.h"
#include "ui/MainForm.h"
#include "ui/SettingsForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

class TestWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mainWindowAfterStartUp();
    void namedControls_data();
    void namedControls();
    void clientSizes();
    void captionsFit();
    void arvik60HidesAndShowsSelector();
    void selectorTooltipFollowsSelection();
    void portListReplacesInitialItems();
    void busyState();
    void f1OpensHelp_data();
    void f1OpensHelp();
    void otherKeysPassOn();
    void escapeClosesAbout_data();
    void escapeClosesAbout();
    void aboutShowsNetworkName();
    void aboutPictureReadWhenShown();
    void leavingTheSelector_data();
    void leavingTheSelector();
    void screenReadersSeeDialogsAndNames();
};

namespace {

// Shows a window and gives a control the keyboard focus.
bool focusInActiveWindow(QWidget *window, QWidget *control)
{
    // The order counts: only a shown window can become active, and setFocus in an inactive window
    // is merely remembered until the window is activated.
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    control->setFocus();
    // A disabled or hidden control does not take the focus, so the result is checked and not
    // assumed.
    return QApplication::focusWidget() == control;
}

} // namespace

void TestWindows::mainWindowAfterStartUp()
{
    WindowsFixture f;
    f.create();
    TMainForm *main = f.main();
    QCOMPARE(main->windowTitle(), QStringLiteral("Zorvex interface utility"));
    QCOMPARE(main->LogLines(), QStringList()); // "Waiting..." is gone
    QCOMPARE(main->Memo->toPlainText(), QString());
    QCOMPARE(main->lblActivePort->text(), QStringLiteral("Active Port"));
    QCOMPARE(main->ProtocolIndex(), -1);
    QCOMPARE(main->rgProtocol->toolTip(), QStringLiteral("TCP (ASCOM)    UDP (Orbalin)"));
    QVERIFY(!main->MMEditAutoscan->isChecked());
    QVERIFY(!main->MMEditArvik60->isChecked());
    // The untouched starting value. A load for a network without a usable Active would have left
    // aiNone here instead.
    QCOMPARE(f.state.ActiveInterface, aiSerial); // nothing loaded without a network
    QVERIFY(!f.state.ProtocolTouched);
    QCOMPARE(f.state.IniFileName, QStringLiteral("Zorva.ini"));
    QCOMPARE(f.state.IniFilePath, f.config.path() + QStringLiteral("/Tarvelle/Zorvex/Zorva.ini"));
    // The folder is made at start-up, the ini file in it is not.
    QVERIFY(QFileInfo(f.config.path() + QStringLiteral("/Tarvelle/Zorvex")).isDir());
    QVERIFY(!QFile::exists(f.state.IniFilePath)); // created only at the first write
    // No port was added in this test, and the program must not make a ports folder on its own.
    QVERIFY(!QFile::exists(f.config.path() + QStringLiteral("/Tarvelle/Zorvex/ports")));
}

void TestWindows::namedControls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Flat lists of name and caption in turn, so an entry without a caption still needs its empty
    // string. An ampersand marks the access key and is part of the text compared: "Se&ttings"
    // answers to Alt+T.
    const QStringList main = {"lblActivePort",  "Active Port",
                              "bSettings",      "Se&ttings",
                              "bSwitch",        "&Switch",
                              "rgProtocol",     "Protocol",
                              "MMFile",         "&File",
                              "MMFileReset",    "&Reset Wi-Fi",
                              "MMFileExit",     "e&Xit",
                              "MMEdit",         "&Edit",
                              "MMEditSettings", "&Settings...",
                              "MMEditSwitch",   "S&witch",
                              "MMEditAutoscan", "&Autoscan",
                              "MMEditArvik60",  "&Arvik-60",
                              "MMHelp",         "&Help",
                              "MMHelpContents", "&Contents...",
                              "MMHelpAbout",    "&About",
                              "rgProtocolTCP",  "TCP/IP",
                              "rgProtocolUDP",  "UDP/IP",
                              "Memo",           "",
                              "pControls",      "",
                              "MMenu",          ""};
    const QStringList settings = {
        "pSerial",   "",           "lblSerial", "Serial Port", "cbComPort", "",          "lblArrow",
        "<\u2014",   "bTestCOM",   "Test COMx", "pWiFi",       "",          "lblWifi",   "Wi-Fi",
        "bTestWiFi", "Test Wi-Fi", "lblHost",   "Host",        "edHost",    "",          "lblPort",
        "Port",      "edPort",     "",          "pSave",       "",          "bTestCOMs", "Test All",
        "bSave",     "&Save",      "bClose",    "&Close"};
    const QStringList about = {"pHelpAbout",   "",
                               "zorvaicon",    "",
                               "lblProduct",   "Zorvex Switcher",
                               "lblSubtitle",  "Port Interface Utility",
                               "lblVersion",   "Version 1.3.3",
                               "lblDeveloper", "",
                               "lblEmail",     "",
                               "lblCopyright", "",
                               "lblComment",   "",
                               "OkButton",     "&Ok"};
    const auto add = [](const char *window, const QStringList &pairs) {
        // Steps by two and reads the entry after i, so a list of odd length would run past its
        // end. The rows get names such as "main.bSwitch".
        for (int i = 0; i < pairs.size(); i += 2)
            QTest::addRow("%s.%s", window, qPrintable(pairs[i]))
                << QString::fromLatin1(window) << pairs[i] << pairs[i + 1];
    };
    add("main", main);
    add("settings", settings);
    add("about", about);
}

void TestWindows::namedControls()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    WindowsFixture f;
    f.create();
    // Any window text other than "main" and "settings" means the About box. The casts give the
    // three branches one common type.
    QObject *root = window == QLatin1String("main")       ? static_cast<QObject *>(f.main())
                    : window == QLatin1String("settings") ? static_cast<QObject *>(f.settings())
                                                          : static_cast<QObject *>(f.about());
    // Searches the whole tree below the window, so a control may move to another panel without
    // breaking its row.
    QObject *object = root->findChild<QObject *>(name);
    QVERIFY2(object, qPrintable(name));
    // An empty caption means that only the name is checked, which suits panels, edit fields and
    // texts not spelled out here.
    if (caption.isEmpty())
        return;
    // Stays empty for a kind of object not handled below, so a row with a caption then fails
    // instead of passing unseen.
    QString text;
    if (auto *label = qobject_cast<QLabel *>(object))
        text = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(object))
        text = button->text();
    else if (auto *group = qobject_cast<QGroupBox *>(object))
        text = group->title();
    else if (auto *action = qobject_cast<QAction *>(object))
        text = action->text();
    else if (auto *menu = qobject_cast<QMenu *>(object))
        text = menu->title();
    QCOMPARE(text, caption);
}

void TestWindows::clientSizes()
{
    WindowsFixture f;
    f.create();
    // The main window has a menu bar, so its client area is the central widget; the other two are
    // measured whole.
    QCOMPARE(f.main()->centralWidget()->size(), QSize(372, 326));
    QCOMPARE(f.settings()->size(), QSize(266, 217));
    QCOMPARE(f.about()->size(), QSize(337, 251));
    QCOMPARE(f.settings()->windowTitle(), QStringLiteral("Zorvex Settings"));
    QCOMPARE(f.about()->windowTitle(), QStringLiteral("About Zorvex Switcher"));
    QVERIFY(!(f.main()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.main()->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(f.settings()->edHost->placeholderText(), QStringLiteral("(e.g. 192.168.77.1)"));
    QCOMPARE(f.settings()->edPort->placeholderText(), QStringLiteral("(e.g. 54372)"));
    QCOMPARE(f.about()->zorvaicon->toolTip(), QStringLiteral("Double-click for more information"));
    QCOMPARE(f.about()->OkButton->toolTip(), QStringLiteral("Close About Box"));
    // The picture's own size in the resources. aboutPictureReadWhenShown works out the expected
    // height from this 600 to 525 ratio.
    QCOMPARE(QPixmap(QStringLiteral(":/zorvex/zorvaicon.png")).size(), QSize(600, 525));
}

void TestWindows::captionsFit()
{
    WindowsFixture f;
    f.create();
    const QList<QWidget *> windows = {f.main(), f.settings(), f.about()};
    for (QWidget *window : windows) {
        const auto labels = window->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            // zorvaicon shows a picture, so there is no caption to measure.
            if (label->text().isEmpty() || label->objectName() == QLatin1String("zorvaicon"))
                continue;
            // Measured with the label's own font on the machine running the test, so a wider
            // substitute font shows up as a failure.
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(needed <= label->width(), qPrintable(label->objectName()));
            QVERIFY2(label->fontMetrics().height() <= label->height(),
                     qPrintable(label->objectName()));
        }
        const auto buttons = window->findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            // The size hint covers the caption together with the frame or indicator around it. One
            // pixel of shortfall is allowed.
            QVERIFY2(button->sizeHint().width() <= button->width() + 1,
                     qPrintable(button->objectName()));
        }
        const auto edits = window->findChildren<QLineEdit *>();
        for (QLineEdit *edit : edits) {
            if (edit->placeholderText().isEmpty())
                continue;
            const int needed = edit->fontMetrics().horizontalAdvance(edit->placeholderText());
            // Leaves 8 pixels for the frame and margins: a hint 100 pixels wide needs a field of
            // at least 108.
            QVERIFY2(needed + 8 <= edit->width(), qPrintable(edit->objectName()));
        }
    }
    // A group box title must fit as well.
    const QGroupBox *group = f.main()->rgProtocol;
    // The title does not get the full width of the box, so 16 pixels are kept free for its ends.
    QVERIFY(group->fontMetrics().horizontalAdvance(group->title()) + 16 <= group->width());
}

void TestWindows::arvik60HidesAndShowsSelector()
{
    WindowsFixture f;
    f.create();
    TMainForm *main = f.main();
    f.state.OperationRunning = true; // showing the window starts nothing
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    main->MMEditArvik60->trigger(); // checks it
    QVERIFY(main->MMEditArvik60->isChecked());
    QVERIFY(main->rgProtocol->isVisible());
    // Selects UDP so that there is a choice to lose. Hiding and showing the selector again must
    // bring back index 1 with its radio button still checked.
    main->SetProtocolIndex(1);
    main->MMEditArvik60->trigger();
    QVERIFY(!main->MMEditArvik60->isChecked());
    QVERIFY(!main->rgProtocol->isVisible());
    main->MMEditArvik60->trigger();
    QVERIFY(main->rgProtocol->isVisible());
    QCOMPARE(main->ProtocolIndex(), 1);
    QVERIFY(main->findChild<QRadioButton *>(QStringLiteral("rgProtocolUDP"))->isChecked());
    // Autoscan only toggles.
    main->MMEditAutoscan->trigger();
    QVERIFY(main->MMEditAutoscan->isChecked());
}

void TestWindows::selectorTooltipFollowsSelection()
{
    WindowsFixture f;
    f.create();
    TMainForm *main = f.main();
    auto *udp = main->findChild<QRadioButton *>(QStringLiteral("rgProtocolUDP"));
    auto *tcp = main->findChild<QRadioButton *>(QStringLiteral("rgProtocolTCP"));
    // First the user's way of selecting, then the program's through SetProtocolIndex; both must
    // lead to the same tooltip.
    QTest::mouseClick(udp, Qt::LeftButton);
    QCOMPARE(main->ProtocolIndex(), 1);
    QCOMPARE(main->rgProtocol->toolTip(), QStringLiteral("UDP (Orbalin)"));
    main->SetProtocolIndex(0); // the program selects, the tooltip follows
    QVERIFY(tcp->isChecked());
    QCOMPARE(main->rgProtocol->toolTip(), QStringLiteral("TCP (ASCOM)"));
    // A marker text: if setting the same index ran the change handler again, the handler would
    // overwrite it.
    main->rgProtocol->setToolTip(QStringLiteral("changed"));
    main->SetProtocolIndex(0); // the same index again runs nothing
    QCOMPARE(main->rgProtocol->toolTip(), QStringLiteral("changed"));
}

void TestWindows::portListReplacesInitialItems()
{
    WindowsFixture f;
    // Added in the wrong order on purpose, since the list has to come out as COM2, COM7.
    for (const char *name : {"COM7", "COM2"})
        QVERIFY(f.addPort(QLatin1String(name)));
    f.create();
    QComboBox *box = f.settings()->cbComPort;
    // More entries are allowed; just the first two are fixed.
    QVERIFY(box->count() >= 2);
    QCOMPARE(box->itemText(0), QStringLiteral("COM2"));
    QCOMPARE(box->itemText(1), QStringLiteral("COM7"));
    // The placeholder entry has to go once real ports are listed.
    QCOMPARE(box->findText(QStringLiteral("Not selected")), -1);
    QCOMPARE(box->currentText(), QString()); // no network: nothing loaded, nothing selected
}

void TestWindows::busyState()
{
    WindowsFixture f;
    f.create();
    TMainForm *main = f.main();
    TSettingsForm *settings = f.settings();
    // The controls that start an operation and are locked while one runs. The second list holds
    // those that must stay usable, so locking too much fails as well.
    const QList<QWidget *> busy = {main->bSwitch, settings->bTestCOM, settings->bTestCOMs,
                                   settings->bTestWiFi};
    const QList<QWidget *> usable = {main->bSettings,  settings->bSave,  settings->bClose,
                                     main->Memo,       main->rgProtocol, settings->cbComPort,
                                     settings->edHost, settings->edPort};

    // Called directly, without a real operation, so nothing but the change of state is tested.
    settings->DisableButtons();
    for (QWidget *w : busy)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (QWidget *w : usable)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // The menu is left alone by DisableButtons: MMEditSwitch stays enabled while the bSwitch
    // button is not.
    for (QAction *a :
         {main->MMFileReset, main->MMFileExit, main->MMEditSettings, main->MMEditSwitch,
          main->MMEditAutoscan, main->MMEditArvik60, main->MMHelpContents, main->MMHelpAbout})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    // The pointer is null when no override cursor is set, so it is checked before the shape is
    // read.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // While EnableButtons waits, the window keeps handling events and the
    // buttons stay disabled; they come back only after the whole pause.
    int ticks = 0;
    // Once true it stays true, so a button that was enabled for just one tick of the pause is
    // still caught.
    bool enabledDuringPause = false;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        ++ticks;
        for (QWidget *w : busy)
            enabledDuringPause = enabledDuringPause || w->isEnabled();
    });
    // A tick every 100 ms gives about 25 in a pause of 2500 ms. The check asks for only 10, which
    // leaves room for a slow machine.
    probe.start(100);
    QElapsedTimer clock;
    clock.start();
    settings->EnableButtons();
    // Taken in nanoseconds because the limit is strict: a pause of 2500.4 ms passes, while whole
    // milliseconds would read 2500 and fail.
    const qint64 waited = clock.nsecsElapsed();
    probe.stop();
    QVERIFY(waited > 2500 * 1000000LL); // more than 2500 ms
    QVERIFY(ticks >= 10);
    QVERIFY(!enabledDuringPause);
    for (QWidget *w : busy)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // Override cursors are stacked, so null here means that each one set was also taken back.
    QVERIFY(!QApplication::overrideCursor());
}

void TestWindows::f1OpensHelp_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("modifiers");
    // Three controls with three modifier states each make nine rows: an edit field, a button and a
    // radio button inside a group.
    for (const char *control : {"Memo", "bSettings", "rgProtocolTCP"}) {
        QTest::addRow("%s plain", control) << QString::fromLatin1(control) << int(Qt::NoModifier);
        QTest::addRow("%s shift", control)
            << QString::fromLatin1(control) << int(Qt::ShiftModifier);
        // The menu item's shortcut is F1 alone, so the rows with modifiers depend on the window
        // handling the key itself.
        QTest::addRow("%s ctrl+alt", control)
            << QString::fromLatin1(control) << int(Qt::ControlModifier | Qt::AltModifier);
    }
}

void TestWindows::f1OpensHelp()
{
    QFETCH(QString, control);
    QFETCH(int, modifiers);
    WindowsFixture f;
    f.name.ssid.clear();
    f.create();
    // No start-up check here: it would end the program without a network.
    f.state.OperationRunning = true;
    auto *target = f.main()->findChild<QWidget *>(control);
    QVERIFY(focusInActiveWindow(f.main(), target));
    // The menu item shows F1; the key opens the help once, not once for the
    // item and once for the window.
    QCOMPARE(f.main()->MMHelpContents->shortcut(), QKeySequence(Qt::Key_F1));
    QTest::keyClick(target, Qt::Key_F1, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.help.shown, 1);
    // The menu item leads to the same help, so the count rises by exactly one again.
    f.main()->MMHelpContents->trigger();
    QCOMPARE(f.help.shown, 2);
}

void TestWindows::otherKeysPassOn()
{
    WindowsFixture f;
    f.create();
    f.state.OperationRunning = true;
    QVERIFY(focusInActiveWindow(f.main(), f.main()->Memo));
    // The window sees the keys as it looks for F1, but must hand the others on: "ab" arrives in
    // the Memo, and F2 neither opens the help nor adds text.
    QTest::keyClicks(f.main()->Memo, QStringLiteral("ab"));
    QTest::keyClick(f.main()->Memo, Qt::Key_F2);
    QCOMPARE(f.help.shown, 0);
    QCOMPARE(f.main()->Memo->toPlainText(), QStringLiteral("ab"));
}

void TestWindows::escapeClosesAbout_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    // Escape closes with or without modifiers; the last row shows that not just any key does.
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
    QTest::newRow("shift+escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << true;
    QTest::newRow("ctrl+escape") << int(Qt::Key_Escape) << int(Qt::ControlModifier) << true;
    QTest::newRow("other key") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
}

void TestWindows::escapeClosesAbout()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    WindowsFixture f;
    f.create();
    // The key goes to the OK button that has the focus and not to the dialog, as it would for a
    // user, so the dialog has to notice keys pressed in its children.
    QVERIFY(focusInActiveWindow(f.about(), f.about()->OkButton));
    QTest::keyClick(f.about()->OkButton, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.about()->isVisible(), !closes);
}

void TestWindows::aboutShowsNetworkName()
{
    WindowsFixture f;
    f.create();
    QLabel *copyright = f.about()->lblCopyright;
    // The designed text is read from the label and not repeated here, so the test does not depend
    // on its wording.
    const QString designed = copyright->text();
    f.about()->show();
    QTest::mouseDClick(f.about()->zorvaicon, Qt::LeftButton);
    QCOMPARE(copyright->text(), designed); // no network: unchanged

    // A network may be named anything, even something that looks like markup. Without the plain
    // text format the label would take it for rich text and show a bold "Dome" instead of the
    // tags.
    f.name.ssid = QStringLiteral("<b>Dome</b> Net");
    QTest::mouseDClick(f.about()->zorvaicon, Qt::LeftButton);
    QCOMPARE(copyright->text(), QStringLiteral("ZORVEX connected to <b>Dome</b> Net"));
    QCOMPARE(copyright->textFormat(), Qt::PlainText);
    // When the network goes away the last name stays; the label does not return to its designed
    // text.
    f.name.ssid.clear();
    QTest::mouseDClick(f.about()->zorvaicon, Qt::LeftButton);
    QCOMPARE(copyright->text(), QStringLiteral("ZORVEX connected to <b>Dome</b> Net"));
}

void TestWindows::aboutPictureReadWhenShown()
{
    WindowsFixture f;
    f.create();
    QLabel *picture = f.about()->zorvaicon;
    QVERIFY(picture->pixmap().isNull()); // not read at start-up

    // Goes through the main window's own handler, because opening the box this way is what has to
    // bring the picture in.
    f.main()->MMHelpAboutClick();
    QVERIFY(f.about()->isVisible());
    const QPixmap shown = picture->pixmap();
    QVERIFY(!shown.isNull());
    // The whole picture, its aspect kept, within the label.
    QCOMPARE(shown.width(), picture->width());
    // The width fills the label and the height follows from it: a label 120 pixels wide would need
    // a picture 105 high.
    QCOMPARE(shown.height(), qRound(picture->width() * 525.0 / 600.0));
    QVERIFY(shown.height() <= picture->height());
}

void TestWindows::leavingTheSelector_data()
{
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("touched");
    // The second column is the value ProtocolTouched must have after the move. Only the first two
    // moves take the focus to another control of the main window.
    QTest::newRow("Tab to Settings") << "tab" << true;
    QTest::newRow("click on Switch") << "click switch" << true;
    QTest::newRow("to the other protocol item") << "other item" << false;
    QTest::newRow("another window activated") << "about box" << false;
    QTest::newRow("a pop-up menu") << "menu" << false;
    QTest::newRow("a question box") << "question" << false;
}

// Only the focus moving to another control of the main window counts as
// leaving the protocol selector; windows and menus that take the focus for a
// while do not.
void TestWindows::leavingTheSelector()
{
    QFETCH(QString, move);
    QFETCH(bool, touched);
    WindowsFixture f;
    // Wi-Fi remembered, no Autoscan: the start-up check only logs.
    f.name.ssid = QStringLiteral("Dome AP");
    // Arvik-60=1 makes the selector visible; while it is hidden its radio buttons could not take
    // the focus.
    f.writeIni("[Dome AP]\nActive=WiFi\nArvik-60=1\n");
    f.create();
    TMainForm *main = f.main();
    auto *tcp = main->findChild<QRadioButton *>(QStringLiteral("rgProtocolTCP"));
    auto *udp = main->findChild<QRadioButton *>(QStringLiteral("rgProtocolUDP"));
    QVERIFY(focusInActiveWindow(main, tcp));
    QTest::mouseClick(tcp, Qt::LeftButton);
    // Cleared last, since getting the focus into place and clicking may have set it already. From
    // here on only the move under test counts.
    f.state.ProtocolTouched = false;

    if (move == QLatin1String("tab")) {
        // Gives the focus the reason a real Tab key would give it; the next branch does the same
        // for a mouse click.
        main->bSettings->setFocus(Qt::TabFocusReason);
    } else if (move == QLatin1String("click switch")) {
        main->bSwitch->setFocus(Qt::MouseFocusReason);
    } else if (move == QLatin1String("other item")) {
        // The focus moves from one radio button to the other but stays within the selector.
        QTest::mouseClick(udp, Qt::LeftButton);
    } else if (move == QLatin1String("about box")) {
        main->MMHelpAboutClick();
        QVERIFY(QTest::qWaitForWindowActive(f.about()));
        // Closed again so that the main window can get the activation back below.
        f.about()->close();
    } else if (move == QLatin1String("menu")) {
        // Set up beforehand because exec() returns only when the menu closes. The timer fires
        // inside the menu's own event loop and closes it after 100 ms; without it the test would
        // hang.
        QTimer::singleShot(100, main->MMEdit, [main] { main->MMEdit->close(); });
        main->MMEdit->exec(main->mapToGlobal(QPoint(10, 10)));
    } else {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Zorvex"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No, main);
        // Same pattern as for the menu: the box blocks in exec() until the timer answers it with
        // No.
        QTimer::singleShot(100, &box, [&box] { box.done(QMessageBox::No); });
        box.exec();
    }
    // The window manager hands the activation back to the main window.
    main->activateWindow();
    // The flag is read only when the main window is active again, so the way back is covered too:
    // the returning focus must not count as leaving the selector.
    QVERIFY(QTest::qWaitForWindowActive(main));
    QCOMPARE(f.state.ProtocolTouched, touched);
}

// The settings window and the About box are dialogs to assistive technology,
// and every field is named by its caption.
void TestWindows::screenReadersSeeDialogsAndNames()
{
    WindowsFixture f;
    f.create();
    const auto role = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->role(); };
    const auto name = [](QWidget *w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    QCOMPARE(role(f.settings()), QAccessible::Dialog);
    QCOMPARE(role(f.about()), QAccessible::Dialog);
    QCOMPARE(name(f.settings()), QStringLiteral("Zorvex Settings"));

    TSettingsForm *s = f.settings();
    // Each field with the label that names it. These captions have no access key, so the label
    // text can be compared with the accessible name as it is.
    const QList<QPair<QWidget *, QLabel *>> labelled = {
        {s->edHost, s->lblHost}, {s->edPort, s->lblPort}, {s->cbComPort, s->lblSerial}};
    for (const auto &[field, label] : labelled) {
        QCOMPARE(name(field), label->text());
        // The name alone could have been typed in a second time. The relation proves that the
        // field is tied to this very label object, so a changed caption changes the name as well.
        const auto relations =
            QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
        QVERIFY2(!relations.isEmpty() && relations.first().first->object() == label,
                 qPrintable(field->objectName()));
    }
    // A button is named by its own caption. It is only checked for being there, because the name
    // need not contain the ampersand.
    for (QWidget *button :
         {static_cast<QWidget *>(s->bTestCOM), static_cast<QWidget *>(s->bSave),
          static_cast<QWidget *>(f.main()->bSwitch), static_cast<QWidget *>(f.about()->OkButton)})
        QVERIFY2(!name(button).isEmpty(), qPrintable(button->objectName()));
    // The Memo has no caption beside it, so its name has to be set in the program.
    QCOMPARE(name(f.main()->Memo), QStringLiteral("Activity log"));
    // The label already has its text for a name, so what the line is for goes into the
    // description.
    QCOMPARE(QAccessible::queryAccessibleInterface(f.main()->lblActivePort)
                 ->text(QAccessible::Description),
             QStringLiteral("Status line"));

    // Escape closes the settings dialog as its close box does: it saves.
    f.name.ssid = QStringLiteral("Dome AP");
    QVERIFY(focusInActiveWindow(s, s->edHost));
    QTest::keyClick(s->edHost, Qt::Key_Escape);
    QVERIFY(!s->isVisible());
    QVERIFY(f.iniText().contains(QLatin1String("[Dome AP]")));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
