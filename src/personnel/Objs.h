#pragma once
// The department tree and the department view rights of the operators.

#include "personnel/Departments.h"
#include "personnel/ViewRights.h"
