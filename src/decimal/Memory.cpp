// STUB: being written.
#include "decimal/Memory.h"
void memoryKey(Calculator&) {}
