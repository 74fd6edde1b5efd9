#pragma once

#include "cli/CliFailure.h"
#include "cli/CliOptions.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class TerminalContext;
struct NetworkRecord;

// What zorvexctl prints on standard output once a command is done: with --json
// one JSON object, otherwise the data of ports and status (the log lines of the
// operations went out as they came).
class CliOutput
{
public:
    struct Port
    {
        QString entry; // as the settings dialog lists it
        int number;
        QString device;
    };

    CliOutput(const CliOptions &options, const QString &network);

    void printPorts(TerminalContext &context, const QList<Port> &ports) const;
    void printStatus(TerminalContext &context, const NetworkRecord &record) const;
    // With --json, how the command ended: "ok" for the operation, and the
    // failure, when there is one, as an "error" object with "code" and "message".
    void printEnd(TerminalContext &context, bool ok,
                  const std::optional<CliFailure> &failure) const;

private:
    QJsonObject common(TerminalContext &context, bool ok) const;
    void printJson(const QJsonObject &object) const;

    CliOptions m_options;
    QString m_network;
};
