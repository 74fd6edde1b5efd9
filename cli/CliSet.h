#pragma once

#include <QString>

struct CliOptions;
class TerminalHost;

// zorvexctl set: what the command line gives, put into the record's values as
// the settings dialog's fields and the Edit menu's options would hold them.
void ApplySetOptions(const CliOptions &options, TerminalHost &host);

// test-com without a port and nothing remembered: which port it takes and why,
// or empty when a port was given or remembered.
QString DefaultPortNote(const CliOptions &options, int rememberedPort, const QString &taken);
