// STUB: being written.
#include "decimal/OperatorChain.h"
void decimalOperatorKey(Calculator&) {}
