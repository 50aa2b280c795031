#include "windows/personnel/ListGlueWindows.h"

#include "personnel/RecordLists.h"
#include "toolkit/ImportWindow.h"
#include "toolkit/ReporterFrm.h"

#include <QApplication>

void InstallListGlueWindows()
{
    ListPrintHandler() = [](const QList<TDataSet *> &dataSets, int group) {
        PrintReport(dataSets, group, QApplication::activeWindow());
    };
    ImportWindowHandler() = [](IImporter &importer) {
        TDataImportFrm window(&importer, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    };
}
