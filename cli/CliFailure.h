#pragma once

#include "ops/OperationOutcome.h"

#include <QString>

#include <optional>

struct CliCommand;

// The ways a zorvexctl command fails, each with a stable word for scripts (the
// JSON "error" object's "code"). A new one is a value here and its word in
// the table of cli/CliFailure.cpp (and in the man page's list).
enum class FailureCode
{
    NoNetwork,
    SettingsUnreadable,
    SaveFailed,
    Busy,
    Interrupted,
    NotArvik60,
    NoProtocol,
    NoPort,
    NotFound,
    NotChecked,
    NoRecord,
    Declined,
};

// The code's word, as the JSON "error" gives it.
QString CodeText(FailureCode code);

// Why a zorvexctl command failed: its code, a sentence for people, and the exit
// status.
struct CliFailure
{
    FailureCode code;
    QString message;
    int exitStatus;

    static CliFailure noNetwork();
    static CliFailure unreadableSettings(const QString &path, const QString &reason);
    static CliFailure saveFailed(const QString &message);
    static CliFailure busy(const QString &lockPath);
    static CliFailure
    interrupted(const QString &message = QStringLiteral("interrupted; nothing saved"));
    static CliFailure notArvik60();
    static CliFailure noProtocol();
    static CliFailure noPort();
};

// How an operation's outcome ends the command of that row: nothing when it
// succeeded. The row says how its failures read.
std::optional<CliFailure> FailureOf(OperationOutcome outcome, const CliCommand &command);
