#pragma once
// Employees and their detail tables.

#include "personnel/Certificates.h"
#include "personnel/EmployeeDetails.h"
#include "personnel/EmployeeRecords.h"
#include "personnel/EmployeeWhere.h"
#include "personnel/Employees.h"
#include "personnel/FamilyHistory.h"
#include "personnel/Pictures.h"
