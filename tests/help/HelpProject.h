#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reading the help project's own files (docs/help) and what chmcmd made of
// them, so the tests compare the compiled help with its sources.
namespace helpproject {

// One entry of a contents (.hhc) or index (.hhk) file.
struct Entry
{
    QString name;
    QString local; // page, with "#anchor" when it has one
};

// The entries of a sitemap file (.hhc or .hhk), in their order.
QList<Entry> SitemapEntries(const QByteArray &sitemap);

// The value of "Key=value" in the project file's [OPTIONS], empty when absent.
QString ProjectOption(const QByteArray &project, const QString &key);

// The manual's numbered sections: the text of every <h2 id="..."> heading
// whose text starts with a number, in order, each with its id.
QList<Entry> ManualSections(const QByteArray &page);

// Whether the page has an element with this id.
bool HasAnchor(const QByteArray &page, const QString &id);

// The texts of the compiled file's #SYSTEM records, by code (0 contents file,
// 2 default topic, 3 title).
QString SystemRecord(const QByteArray &system, quint16 code);

} // namespace helpproject
