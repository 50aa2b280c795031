#pragma once
// Employees and their detail tables.

#include "personnel/EmployeeDetails.h"
#include "personnel/EmployeeRecords.h"
#include "personnel/EmployeeWhere.h"
#include "personnel/Employees.h"
#include "personnel/Pictures.h"
