#pragma once
// Personnel movements: hire, probation, transfer, leaving and return.

#include "personnel/Hires.h"
#include "personnel/Leavings.h"
#include "personnel/Transfers.h"
#include "personnel/Trials.h"
