#pragma once
// Personnel movements and records: hire, probation, transfer, leaving and
// return; contracts, rewards, vacations, assessments, items; statistics.

#include "personnel/AgeBands.h"
#include "personnel/Assessments.h"
#include "personnel/Contracts.h"
#include "personnel/EmployeeCount.h"
#include "personnel/Hires.h"
#include "personnel/Items.h"
#include "personnel/Leavings.h"
#include "personnel/Rewards.h"
#include "personnel/Transfers.h"
#include "personnel/Trials.h"
#include "personnel/Vacations.h"
