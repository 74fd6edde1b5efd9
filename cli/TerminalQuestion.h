#pragma once

#include <QString>

class StopFlag;

// Asks a question on the terminal (standard error, so standard output stays
// clean for --json) and reads the answer from standard input: true only for
// "y" or "yes". The end of input and a raised stop flag (Ctrl+C) are No.
bool AskYesNo(const QString &question, const StopFlag &stop);
