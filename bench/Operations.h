#pragma once

#include "Measure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class BenchWindows;

// The world one run of an operation sees: the program's windows over a settings
// file, and the controller simulators.
struct OperationWorld
{
    BenchWindows &windows;
    int controllerCom; // the COM number the controller answers on
};

// One operation as the user starts it, with the world it starts in.
struct Operation
{
    QString name;
    QStringList iniKeys;       // of the network's section; "{PORT}" and "{COM}" are filled in
    QStringList simArgs;       // the controller's start state and faults
    int silentPortsBefore = 0; // silent serial devices listed before the controller
    QList<bool> answers;       // to the program's questions
    std::function<void(OperationWorld &)> prepare; // after the windows exist
    std::function<void(OperationWorld &)> act;
    std::function<bool(OperationWorld &)> done; // for an operation that runs on after act
    QString expectedLine;                       // in the log at the end; "{COM}" is filled in
};

// Every operation the benchmark measures, in report order.
QList<Operation> Operations();

struct Programs
{
    QString sim;
};

// One run: makes the world, measures the operation, takes the world down.
// False, with the reason in error, when the world could not be made.
bool RunOperation(const Operation &operation, const Programs &programs, Sample &sample,
                  QString &error);
