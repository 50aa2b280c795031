#pragma once
// Operators and rights, login, company, settings and pick lists.

#include "admin/Company.h"
#include "admin/KeyValues.h"
#include "admin/Login.h"
#include "admin/Operator.h"
#include "admin/Passwords.h"
#include "admin/PickLists.h"
#include "admin/Rights.h"
