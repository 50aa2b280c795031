#pragma once
// "按方案导出" in the salary window's export menu: one entry for each
// export profile (read when the menu opens; the shipped ones in a database
// without any) writing the current tab's rows
// into a file the clerk names, and "导出方案..." opening the profile editor.

#include "payroll/GzExportProfiles.h"

class QMenu;
class TgzAccountableFrm;

namespace GzExportMenu {

void AddTo(QMenu *exportMenu, TgzAccountableFrm *frm);
// Writes the rows of the window's current tab through the profile into a
// file asked for.  A tab with unsaved values is refused.
void Run(TgzAccountableFrm *frm, const RGzExportProfile &profile);

} // namespace GzExportMenu
