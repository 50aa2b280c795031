#pragma once
// The importers the list windows start.

#include "personnel/EmployeeImporter.h"
