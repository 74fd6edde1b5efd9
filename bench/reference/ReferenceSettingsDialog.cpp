/*
 * Builds the settings dialog's look alone: a fixed size, the dialog font, the shared control
 * layout and the default address, with Close as the one button wired here.
 */
#include "ReferenceSettingsDialog.h"

#include "host/Defaults.h"
#include "ui/SettingsLayout.h"
#include "ui/WindowFonts.h"

#include <QLineEdit>
#include <QPushButton>

ReferenceSettingsDialog::ReferenceSettingsDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Zorvex Settings"));
    setFont(DialogFont());
    setFixedSize(SettingsClientSize);
    // The dialog's own controls; what a new network's record shows in them.
    const SettingsControls controls = BuildSettingsControls(this);
    controls.edHost->setText(DefaultHost());
    controls.edPort->setText(QString::number(DefaultPort));
    // Closing only hides the dialog: it is not set to delete itself, and main holds it on the
    // stack.
    connect(controls.bClose, &QPushButton::clicked, this, &QDialog::close);
}
