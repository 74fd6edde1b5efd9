#include "app/HelpViewerDesktop.h"
#include "app/HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// F1 on a desktop with no web browser: something visible happens, the
// program's own help window with the manual's contents, or a message saying
// where the manual should be.
class TestHelpWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void manualInOwnWindow();
    void manualMissingSaysSo();

private:
    QTemporaryDir m_noPrograms;
};

namespace {

QWidget *ShownTopLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The contents' names as the Windows help file has them.
QStringList ContentsOfHelpFile()
{
    QFile file(QStringLiteral(SOURCE_DIR "/docs/help/Zorva.hhc"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression name(QStringLiteral("name=\"Name\" value=\"([^\"]+)\""));
    QStringList names;
    auto match = name.globalMatch(QString::fromUtf8(file.readAll()));
    while (match.hasNext())
        names << match.next().captured(1);
    return names;
}

} // namespace

void TestHelpWindow::initTestCase()
{
    // No xdg-open, no browser, no desktop that opens files its own way.
    QVERIFY(m_noPrograms.isValid());
    qputenv("PATH", QFile::encodeName(m_noPrograms.path()));
    for (const char *name : {"BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(name);
}

void TestHelpWindow::manualInOwnWindow()
{
    HelpViewerDesktop viewer(QStringLiteral(SOURCE_DIR "/docs/help/index.html"));
    viewer.showContents();
    QWidget *window = ShownTopLevel(QStringLiteral("HelpWindow"));
    QVERIFY(window);
    auto *contents = window->findChild<QListWidget *>(QStringLiteral("lbHelpContents"));
    auto *page = window->findChild<QTextBrowser *>(QStringLiteral("tbHelpPage"));
    QVERIFY(contents && page);
    QStringList shown;
    for (int i = 0; i < contents->count(); ++i)
        shown << contents->item(i)->text();
    const QStringList expected = ContentsOfHelpFile();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(shown, expected);
    QVERIFY(page->toPlainText().contains(QStringLiteral("When the controller is not found")));
    QCOMPARE(contents->accessibleName(), QStringLiteral("Contents"));
    QCOMPARE(page->accessibleName(), QStringLiteral("Manual"));

    // F1 again brings the same window forward, not a second one.
    viewer.showContents();
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += widget->objectName() == QLatin1String("HelpWindow") ? 1 : 0;
    QCOMPARE(windows, 1);
}

void TestHelpWindow::manualMissingSaysSo()
{
    HelpViewerDesktop viewer{QString()};
    viewer.showContents();
    auto *box = qobject_cast<QMessageBox *>(ShownTopLevel(QStringLiteral("HelpMissing")));
    QVERIFY(box);
    QVERIFY2(box->text().contains(QStringLiteral("share/zorvex/help/index.html")),
             qPrintable(box->text()));
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
