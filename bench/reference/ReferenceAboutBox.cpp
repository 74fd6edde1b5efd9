/*
 * Builds an about box of fixed size, with its texts, an empty picture label and an Ok button
 * placed by pixel positions. All the work is in the constructor; centred() makes the text lines,
 * and each widget is owned by the parent it is given.
 */
#include "ReferenceAboutBox.h"

#include "ui/WindowFonts.h"

#include <QLabel>
#include <QPushButton>

namespace {

QLabel *centred(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

} // namespace

ReferenceAboutBox::ReferenceAboutBox()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About Zorvex Switcher"));
    setFont(DialogFont());
    setFixedSize(337, 251);
    // Opacity runs from 0 to 1, so 236 on a scale of 255 becomes about 0.93.
    setWindowOpacity(236.0 / 255.0);
    auto *panel = new QWidget(this);
    panel->setGeometry(8, 8, 321, 200);
    auto *picture = new QLabel(panel);
    picture->setGeometry(8, 8, 120, 105);
    picture->setToolTip(QStringLiteral("Double-click for more information"));
    // A copy of the dialog font set above, so the title differs only in size and weight.
    QFont big = font();
    big.setPointSize(12);
    big.setBold(true);
    centred(QStringLiteral("Zorvex Switcher"), panel, QRect(132, 14, 185, 24))->setFont(big);
    centred(QStringLiteral("Port Interface Utility"), panel, QRect(132, 44, 185, 18));
    centred(QStringLiteral("Version 1.3.3"), panel, QRect(132, 70, 185, 18));
    centred(QStringLiteral("Tarvelle Instruments"), panel, QRect(132, 94, 185, 18));
    centred(QStringLiteral("email: support@tarvelle.example"), panel, QRect(0, 122, 321, 18));
    centred(QStringLiteral("Copyright \u00a9 2026 Tarvelle Instruments"), panel, QRect(0, 146, 321, 18));
    centred(QStringLiteral("www.tarvelle.example"), panel, QRect(0, 170, 321, 18));
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setToolTip(QStringLiteral("Close About Box"));
    // Centred in the dialog: 128 + 81 + 128 gives its width of 337.
    ok->setGeometry(128, 216, 81, 27);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
}
