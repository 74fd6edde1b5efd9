#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class QTextBrowser;

// The manual in the program's own window, for a desktop with no web browser
// to open it: its numbered sections on the left (the contents the Windows help
// file has too), the page on the right, and where the manual's file is.
class HelpWindow : public QDialog
{
public:
    explicit HelpWindow(const QString &page, QWidget *parent = nullptr);

    struct Section
    {
        QString anchor; // the heading's id
        QString title;  // "1. What the utility does"
    };
    // The manual's numbered sections, in order.
    static QList<Section> Sections(const QString &html);

private:
    QListWidget *m_contents;
    QTextBrowser *m_page;
};
