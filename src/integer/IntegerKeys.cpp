// STUB: being written.
#include "integer/IntegerKeys.h"
void integerFunctionKey(Calculator&) {}
void integerOperatorKey(Calculator&) {}
