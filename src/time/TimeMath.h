// Hours.minutes numbers: their base-60 sum and difference, and their display as h:mm.
#pragma once

#include "shell/Calculator.h"

void showTime(Calculator& calc, Real v);
Real hmAdd(CalcState& state, Real a, Real b);
Real hmSub(CalcState& state, Real a, Real b);  // a minus b
