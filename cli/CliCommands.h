#pragma once

#include "ops/OperationOutcome.h"

#include <QList>
#include <QString>

struct CliOptions;
class TerminalHost;

// One zorvexctl command. The parser, --help and the dispatch all read the one
// table below, so a command is added in one place (and in the man page).
struct CliCommand
{
    QString name;
    QString arguments; // what --help shows after the name
    QString description;
    // The operation it runs on the controller, under the operation lock; null
    // for the commands that only read (ports, status).
    OperationOutcome (*run)(const CliOptions &, TerminalHost &) = nullptr;
    bool savesOnSuccess = false; // the record is saved when the operation succeeds
};

// Every command, in the order --help lists them.
const QList<CliCommand> &CliCommands();
// The command of that name, or null.
const CliCommand *FindCliCommand(const QString &name);
