// A core header that includes a window of the payroll and a chart.
#pragma once
#include "payroll/GzTotals.h"
#include "windows/payroll/GzTotalsFrm.h"
#include <QtCharts/QChartView>
