#pragma once

#include "host/NetworkNameReading.h"
#include "ops/OperationOutcome.h"

#include <QString>

#include <optional>

// Why a zorvexctl command failed: a stable word for scripts (the JSON "error"
// object's "code"), a sentence for people, and the exit status.
struct CliFailure
{
    QString code;
    QString message;
    int exitStatus;

    // No network: why, with the fix, where the system tells (each reason its
    // own code); else only that there is none.
    static CliFailure noNetwork(const NetworkNameReading &reading = NetworkNameReading());
    static CliFailure unreadableSettings(const QString &path, const QString &reason);
    static CliFailure saveFailed(const QString &message);
    static CliFailure busy(const QString &lockPath);
    static CliFailure
    interrupted(const QString &message = QStringLiteral("interrupted; nothing saved"));
    static CliFailure notArvik60();
    static CliFailure noProtocol();
    static CliFailure noPort();
};

// How an operation's outcome ends the command: nothing when it succeeded. The
// command's row says how its failures read.
std::optional<CliFailure> FailureOf(OperationOutcome outcome, const QString &command);
