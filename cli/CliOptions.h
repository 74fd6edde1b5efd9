#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for.
struct CliOptions
{
    QString command;   // "ports", "status", "probe", "test-com", ...
    int comNumber = 0; // test-com N; 0 = the remembered port
    QString host;      // test-wifi --host; empty = the remembered one
    int port = 0;      // test-wifi --port; 0 = the remembered one
    QString network;   // --network; empty = ask the system
    bool networkGiven = false;
    bool json = false;
    bool noSave = false;
    bool quiet = false;
    bool yes = false;
    bool noWait = false;
    bool probe = false; // doctor --probe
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

CliParse ParseCliOptions(const QStringList &arguments, CliOptions &options, QString &error);
QString CliHelpText();

// The commands whose success is saved.
bool SavesOnSuccess(const QString &command);
