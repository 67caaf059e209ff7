// The memory command, run by the function or memory handler of every number mode: the
// memory key shows the M indicator white and awaits the second key, which works on the
// memory and the display register of the current mode.
#pragma once

#include "display/Panel.h"
#include "handlers/shared/Awaited.h"
#include "state/Calculator.h"
#include "state/Refusal.h"

namespace zorbix::decimal {

// Does what the second key, in `key`, says to the memory: "+" "-" add and subtract the
// shown value, "C" clears, "R" recalls, "X" exchanges; any other key changes nothing. A
// sum or difference beyond the range is refused and leaves the memory as it was. The M
// indicator then shows the sign of mem, before a refusal's message stands.
Refusal applyMemorySubKey(Calculator& calc);

// The awaited second key; then Finish, after a refused sum once a key has dismissed its
// message.
template <AwaitedStep Finish>
void takeMemorySubKey(Calculator& calc) {
  const Refusal refusal = applyMemorySubKey(calc);
  if (refusal == Refusal::none) {
    Finish(calc);
  } else {
    shell::refuse<Finish>(calc, refusal);
  }
}

// The memory command of a handler whose finish, Finish, shows the display register and
// empties the entry: the indicator turns white and the second key is awaited.
template <AwaitedStep Finish>
void memoryKey(Calculator& calc) {
  shell::showMemPending(calc);
  calc.state.awaited = takeMemorySubKey<Finish>;
}

}  // namespace zorbix::decimal
