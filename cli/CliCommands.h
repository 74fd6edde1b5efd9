#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// How a command runs: what the run sets up for it before its work.
enum class CliRunner
{
    Doctor,    // checks this computer: no record, no lock
    Ports,     // the port list, with the record if there is a network
    Status,    // the record as loaded
    Set,       // the record changed and saved, under the lock
    Operation, // an operation on the controller, under the lock
};

// The options a command takes beyond those every command takes, as bits.
enum CliTakes : unsigned
{
    TakesNothing = 0,
    TakesComWord = 1,   // a port number after the command: test-com N
    TakesHostPort = 2,  // the record's address options (--host, --port)
    TakesSetFields = 4, // the record's other options, and at least one of them all
    TakesProbe = 8,     // --probe
    TakesReport = 16,   // --report FILE
    TakesWatch = 32,    // --watch
};

// What a command needs of the record before its operation runs, as bits.
enum CliNeeds : unsigned
{
    NeedsNothing = 0,
    NeedsPort = 1,          // a port given, remembered or listed
    NeedsArvikProtocol = 2, // the Arvik-60 option and a remembered protocol
};

// One zorvexctl command and everything that differs from one command to the
// next: the parser, --help, the fuzz target and the run read only this table,
// and no command name is compared anywhere else. A new command is a row here,
// its handler in cli/CliOperations.cpp if it runs an operation, and its man page
// entry. The table itself needs nothing but Qt Core, so the parser builds on
// its own.
struct CliCommand
{
    QString name;
    QString arguments; // what --help shows after the name
    QString description;
    CliRunner runner = CliRunner::Operation;
    CliOperation operation = CliOperation::None;
    unsigned takes = TakesNothing;
    unsigned needs = NeedsNothing;
    bool savesOnSuccess = false;     // the record is saved when the operation succeeds
    bool commandsController = false; // not found: the controller did not accept the command
};

// An option that only some commands take, and what is said when another
// command is given it.
struct CliOptionRule
{
    CliTakes takes;
    QString misplaced;
};

// Every command, in the order --help lists them.
const QList<CliCommand> &CliCommands();
// The command of that name, or null.
const CliCommand *FindCliCommand(const QString &name);
// The rules for the options of CliTakes.
const QList<CliOptionRule> &CliOptionRules();
// The names of the commands that take the option, in the table's order but
// set's, which comes last ("test-wifi and set").
QStringList CommandsTaking(CliTakes option);
