#pragma once
// Report templates: the stored templates and the report wrapper, layout,
// drawing and export.

#include "admin/ReportExport.h"
#include "admin/ReportExpr.h"
#include "admin/ReportLayout.h"
#include "admin/ReportRender.h"
#include "admin/ReportTemplate.h"
#include "admin/Reports.h"
