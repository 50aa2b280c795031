#include "windows/personnel/ListGlueWindows.h"

#include "personnel/RecordLists.h"
#include "toolkit/DataGrid.h"
#include "toolkit/ImportWindow.h"
#include "toolkit/ReporterFrm.h"

#include <QApplication>

void InstallListGlueWindows()
{
    // A list shown in a grid of the window prints as the grid shows it:
    // its visible columns, in its order and widths.
    ListPrintHandler() = [](const QList<TDataSet *> &dataSets, int group) {
        QWidget *window = QApplication::activeWindow();
        const TqxGridcx *shown = nullptr;
        if (window && !dataSets.isEmpty())
            for (const TqxGridcx *grid : window->findChildren<TqxGridcx *>())
                if (grid->DataSet() == dataSets.first() && grid->isVisible())
                    shown = grid;
        if (shown)
            PrintGrid(shown, group, window, QString(), dataSets.mid(1));
        else
            PrintReport(dataSets, group, window);
    };
    ImportWindowHandler() = [](IImporter &importer) {
        TDataImportFrm window(&importer, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    };
}
