#pragma once

#include <QString>

struct CliOptions;
class TerminalContext;

// zorvexctl set: what the command line gives, put into the record's values as
// the settings dialog's fields and the Edit menu's options would hold them.
void ApplySetOptions(const CliOptions &options, TerminalContext &context);

// test-com without a port and nothing remembered: which port it takes and why,
// or empty when a port was given or remembered.
QString DefaultPortNote(const CliOptions &options, int rememberedPort, const QString &taken);
