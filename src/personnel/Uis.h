#pragma once
// The list glue of the record windows and the importers they start.

#include "personnel/ContractImporter.h"
#include "personnel/EmployeeImporter.h"
#include "personnel/EmployeeList.h"
#include "personnel/RecordLists.h"
