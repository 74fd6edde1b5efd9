#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for.
struct CliOptions
{
    QString command;              // the command as typed, one of cli/CliCommands' rows
    int comNumber = 0;            // test-com N, set --com N; 0 = the remembered port
    QString host;                 // test-wifi and set --host; empty = the remembered one
    int port = 0;                 // test-wifi and set --port; 0 = the remembered one
    std::optional<bool> arvik60;  // set --arvik60 on|off
    std::optional<bool> autoscan; // set --autoscan on|off
    QString network;              // --network; empty = ask the system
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

// "5", "COM5" or "com5": a port number from 1 to 99, or nothing.
std::optional<int> ReadComNumber(const QString &text);

CliParse ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);
QString CliHelpText();
