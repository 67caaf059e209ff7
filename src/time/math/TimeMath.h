// Hours.minutes numbers: their base-60 sum and difference, and their display as h:mm.
#pragma once

#include "shell/state/Calculator.h"

void showTime(Calculator& calc, Real v);
// The base-60 sum and difference (a minus b); the total minute count is left in scratch.
// A result beyond the extended range comes back non-finite, for the caller to refuse.
Real hmAdd(CalcState& state, Real a, Real b);
Real hmSub(CalcState& state, Real a, Real b);
