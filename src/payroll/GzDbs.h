#pragma once
// Payroll data classes: account sets and items, salary formulas, payroll
// rights, account set assignments, piece-rate wages, benefits.

#include "payroll/GzFormula.h"
#include "payroll/GzFormulaEval.h"
#include "payroll/GzFormulaCompiled.h"
#include "payroll/GzFormulaText.h"
#include "payroll/GzFormulaRefs.h"
#include "payroll/GzTax.h"
#include "payroll/GzParams.h"
#include "payroll/GzRounding.h"
#include "payroll/GzAccountFields.h"
#include "payroll/GzAccounts.h"
#include "payroll/GzPayrollRights.h"
#include "payroll/GzMonths.h"
#include "payroll/GzAccountemp.h"
#include "payroll/GzAccountable.h"
#include "payroll/GzTotals.h"
#include "payroll/Jijian.h"
#include "payroll/JijianProducts.h"
#include "payroll/Bene.h"
