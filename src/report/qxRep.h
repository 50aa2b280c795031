#pragma once
// Report templates: the stored templates and the report wrapper, layout,
// drawing and export.

#include "report/ReportExport.h"
#include "report/ReportExpr.h"
#include "report/ReportLayout.h"
#include "report/ReportRender.h"
#include "report/ReportTemplate.h"
#include "report/Reports.h"
