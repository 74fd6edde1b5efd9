/*
 * Defines the zorvex.ui logging category, which by default passes warnings and worse.
 */
#include "ui/UiLog.h"

Q_LOGGING_CATEGORY(lcUi, "zorvex.ui", QtWarningMsg)
