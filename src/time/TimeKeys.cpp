// STUB: being written.
#include "time/TimeKeys.h"
void timeOperatorKey(Calculator&) {}
void timeMemoryKey(Calculator&) {}
