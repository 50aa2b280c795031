#pragma once
// A spreadsheet sheet as a data set, for the importers: the sheet names of a
// workbook (.xls, .xlsx or .csv), and one sheet's rows with its first row as
// the field names.  Blank rows stay in the table (every cell NULL) so that
// the importer can skip them and still count rows as the operator sees them.

#include "data/DataSet.h"

#include <QStringList>
#include <memory>

class Workbook;

class TExcelTable {
public:
    TExcelTable();
    ~TExcelTable();

    // Does nothing when the file does not exist.  A file that is no
    // spreadsheet raises EError with the reason.
    void OpenFile(const QString &fileName);
    const QStringList &SheetNames() const { return m_sheetNames; }
    // Loads the sheet into Table(); an unknown name raises EError.
    void OpenSheet(const QString &sheetName);
    TDataSet *Table() { return &m_table; }
    // True when every cell of the current row is empty.
    bool RowIsBlank() const;

private:
    std::unique_ptr<Workbook> m_book;
    QStringList m_sheetNames;
    TDataSet m_table;
};
