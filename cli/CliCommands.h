#pragma once

#include <QList>
#include <QString>

// What a command runs on the controller, under the operation lock; None for
// the commands that do not talk to it (ports, status, set, doctor).
enum class CliOperation
{
    None,
    Probe,
    TestCom,
    TestWiFi,
    TestAll,
    Switch,
    Swap,
    Reset,
};

// One zorvexctl command. The parser, --help and the dispatch all read the one
// table below, so a command is added in one place (and in the man page); the
// operation a row names is run by cli/CliOperations. The table itself needs
// nothing but Qt Core, so the parser builds on its own.
struct CliCommand
{
    QString name;
    QString arguments; // what --help shows after the name
    QString description;
    CliOperation operation = CliOperation::None;
    bool savesOnSuccess = false; // the record is saved when the operation succeeds
};

// Every command, in the order --help lists them.
const QList<CliCommand> &CliCommands();
// The command of that name, or null.
const CliCommand *FindCliCommand(const QString &name);
