/*
 * Shows the manual in a text browser beside a list of its numbered sections. The constructor reads
 * the file as text for Sections(), which picks out the headings, while the browser loads the same
 * file by itself. Each list item carries its heading's anchor, and making an item current scrolls
 * the page there.
 */
#include "app/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const QString &page, QWidget *parent)
    : QDialog(parent), m_contents(new QListWidget), m_page(new QTextBrowser)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Zorvex port utility help"));
    m_contents->setObjectName(QStringLiteral("lbHelpContents"));
    m_contents->setAccessibleName(QStringLiteral("Contents"));
    m_page->setObjectName(QStringLiteral("tbHelpPage"));
    m_page->setAccessibleName(QStringLiteral("Manual"));
    m_page->setOpenExternalLinks(false);

    QFile file(page);
    // A file that cannot be opened gives an empty text, and so an empty list of sections.
    const QString html =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    m_page->setSearchPaths({QFileInfo(page).absolutePath()});
    m_page->setSource(QUrl::fromLocalFile(page));
    for (const Section &section : Sections(html)) {
        auto *item = new QListWidgetItem(section.title, m_contents);
        item->setData(Qt::UserRole, section.anchor);
    }
    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        // Qt passes null when no item is current any more.
        if (item)
            m_page->scrollToAnchor(item->data(Qt::UserRole).toString());
    });

    auto *where = new QLabel(QStringLiteral("The manual is %1: a web browser shows it too.")
                                 .arg(QDir::toNativeSeparators(page)));
    where->setObjectName(QStringLiteral("lblHelpFile"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    where->setWordWrap(true);
    auto *split = new QSplitter;
    split->addWidget(m_contents);
    split->addWidget(m_page);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addWidget(where);
    resize(820, 560);
}

QList<HelpWindow::Section> HelpWindow::Sections(const QString &html)
{
    // Takes only headings with an id as their sole attribute and a text that starts with digits
    // and a dot: id "ports" with "2. Ports" matches, plain "Ports" does not. The lazy match stops
    // at the first closing tag, and a heading may run over several lines.
    static const QRegularExpression heading(QStringLiteral("<h2 id=\"([^\"]+)\">(\\d+\\..*?)</h2>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QList<Section> sections;
    auto match = heading.globalMatch(html);
    while (match.hasNext()) {
        const auto found = match.next();
        // The title may hold inner tags and entities; the fragment turns them into plain text for
        // the list.
        sections.append(
            {found.captured(1), QTextDocumentFragment::fromHtml(found.captured(2)).toPlainText()});
    }
    return sections;
}
