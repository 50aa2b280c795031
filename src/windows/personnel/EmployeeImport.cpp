/*
 * Returns false at once without the rtEmployeeEdit right; otherwise runs the import window over an
 * importer of the given list and reports acceptance.
 */
#include "windows/personnel/EmployeeImport.h"

#include "admin/Operator.h"
#include "admin/Rights.h"
#include "personnel/EmployeeImporter.h"
#include "toolkit/ImportWindow.h"

bool ImportEmployees(TEmployeeSet *list, QWidget *parent)
{
    if (!gOperator.CheckRight(rtEmployeeEdit, false))
        return false;
    TEmployeeImporter importer(list);
    TDataImportFrm window(&importer, parent);
    return window.exec() == QDialog::Accepted;
}
