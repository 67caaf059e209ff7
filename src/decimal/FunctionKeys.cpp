// STUB: being written.
#include "decimal/FunctionKeys.h"
void decimalFunctionKey(Calculator&) {}
