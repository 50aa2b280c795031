// Report templates: any bytes load or are refused with EReportFormat; what
// loads saves and loads again to the same template.

#include "FuzzMain.h"

#include "report/ReportTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const TReportTemplate t = ReportXml::Load(FuzzBytes(data, size));
        if (!(ReportXml::Load(ReportXml::Save(t)) == t))
            __builtin_trap();
    } catch (const EReportFormat &) {
    }
    return 0;
}
