#pragma once

#include <QString>

struct CliOptions;
class TerminalContext;

// zorvexctl set (and test-wifi's address): the record's keys the command line
// gives, put into the record's values as their controls would take them.
void ApplySettings(const CliOptions &options, TerminalContext &context);

// test-com without a port and nothing remembered: which port it takes and why,
// or empty when a port was given or remembered.
QString DefaultPortNote(const CliOptions &options, int rememberedPort, const QString &taken);
