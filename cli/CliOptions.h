#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct RecordField;

// A key of the record given on the command line (set --<option>, test-wifi
// --host and --port), as its control would hold it.
struct CliSetting
{
    const RecordField *field;
    QVariant shown;

    bool operator==(const CliSetting &other) const
    {
        return field == other.field && shown == other.shown;
    }
};

// What the command line asks for.
struct CliOptions
{
    QString command;            // the command as typed, one of cli/CliCommands' rows
    int comNumber = 0;          // test-com N; 0 = the remembered port
    QList<CliSetting> settings; // in the record's order; only what was given
    QString network;            // --network; empty = ask the system
    bool networkGiven = false;
    bool json = false;
    bool noSave = false;
    bool quiet = false;
    bool yes = false;
    bool noWait = false;
    bool probe = false; // doctor --probe
    QString reportFile; // doctor --report FILE
    bool watch = false; // ports --watch
};

// How the command line was read.
enum class CliParse
{
    Run,
    Help,    // --help or -h: print CliHelpText()
    Version, // --version
    Error,   // bad usage: error holds the message
};

// "5", "COM5" or "com5": a port number from 1 to 99 into number; false, and
// error says why, otherwise.
bool ReadComInto(const QString &text, int &number, QString &error);
// A whole decimal number in [low, high] into value; false, and value as it
// was, otherwise.
bool ReadDecimal(const QString &text, int low, int high, int &value);

CliParse ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);
QString CliHelpText();
