#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// The rule the three windows' pictures are checked by, on Linux (Xvfb) and
// under Wine alike: every caption fits its control, and no control overlaps a
// sibling or reaches outside its parent. Widgets only, no QtTest, so that the
// Windows check program (tests/screencheck) builds it with Qt for Windows.

// What is wrong with a shown window's layout, one line per fault; empty when
// all fits.
QStringList LayoutFaults(QWidget *window);

// The small window the check is proven on: a panel with a caption and a
// button, with one fault of a given kind.
struct LayoutFaultCase
{
    const char *row;      // the test row's name
    const char *fault;    // the fault made ("" for none)
    const char *expected; // how the one fault found begins ("" for none)
};
QList<LayoutFaultCase> LayoutFaultCases();
std::unique_ptr<QWidget> LayoutFaultSample(const QString &fault);

// The state the windows are shown in for their pictures: a network with a
// record whose Arvik-60 is on, so the protocol selector is shown and checked.
QString ScreenshotNetwork();
QByteArray ScreenshotSettings();

// The application's top-level window of that object name, or null.
QWidget *TopLevelNamed(const char *name);

// The windows pictured, by object name, and their pictures' file names.
struct PicturedWindow
{
    const char *name;
    const char *file;
};
QList<PicturedWindow> PicturedWindows();
