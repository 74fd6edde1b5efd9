#pragma once

#include <QString>

struct CliOptions;

// zorvexctl ports --watch: first each port already there, then every port that
// comes or goes, one line each as it happens (with --json one JSON object per
// line), until Ctrl+C, SIGTERM or SIGHUP, or until the reader of a pipe is
// gone. Ends with status 0: being stopped is how a watch ends.
int RunPortWatch(const CliOptions &options, const QString &portsDir);
