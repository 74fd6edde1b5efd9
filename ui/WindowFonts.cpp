/*
 * Builds the 8-point window fonts from an ordered list of families.
 */
#include "ui/WindowFonts.h"

#include <QStringList>

namespace {

QFont fontWithFallbacks(const QString &family)
{
    QFont font;
    QStringList families;
    // Order matters: Qt tries the requested family first and moves on when a name is not
    // installed.
    families << family << QStringLiteral("Microsoft Sans Serif") << QStringLiteral("DejaVu Sans")
             << QStringLiteral("Liberation Sans") << QStringLiteral("Sans Serif");
    font.setFamilies(families);
    font.setPointSize(8);
    return font;
}

} // namespace

QFont MainWindowFont()
{
    return fontWithFallbacks(QStringLiteral("MS Sans Serif"));
}

QFont DialogFont()
{
    return fontWithFallbacks(QStringLiteral("Tahoma"));
}
