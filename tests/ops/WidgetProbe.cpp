// Must not build: the operations library offers no window headers. The test
// ops_builds_without_widgets expects the compiler to say so.
#include "ops/OperationContext.h"

#include <QWidget>
