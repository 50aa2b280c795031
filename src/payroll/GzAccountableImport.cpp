// Salary values from a spreadsheet into the open rows of the salary table.

#include "payroll/GzAccountable.h"

#include "data/ExcelTable.h"
#include "data/qxLib.h"

// Only the first sheet of the workbook is read. A book with no sheets, or with no column matching
// the key, returns an empty result without touching the data set.
TgzAccountableSet::RImportResult TgzAccountableSet::ImportExcel(const QString &fileName)
{
    RImportResult result;
    TExcelTable book;
    book.OpenFile(fileName);
    if (book.SheetNames().isEmpty())
        return result;
    book.OpenSheet(book.SheetNames().first());
    TDataSet *sheet = book.Table();

    // The key: the code column when there is one, else the name column.
    const TField *codeField = FieldByName(QStringLiteral("EmpCode"));
    const TField *nameField = m_empName;
    const TField *key = nullptr;
    TField *sheetKey = nullptr;
    for (TField *f : sheet->Fields()) {
        // Sheet columns are matched by header text against the table field's display label. The
        // code column wins, and the name column is tried only when no header matches the code
        // label.
        if (f->FieldName() == codeField->DisplayLabel())
            sheetKey = f, key = codeField;
    }
    if (!sheetKey) {
        for (TField *f : sheet->Fields()) {
            if (f->FieldName() == nameField->DisplayLabel())
                sheetKey = f, key = nameField;
        }
    }
    if (!sheetKey)
        return result;

    // The writable fields by caption.
    QList<QPair<TField *, TField *>> pairs;   // data set field, sheet field
    // Fixed fields and fields without a caption are never written. A sheet column pairs with each
    // table field whose caption equals its header.
    for (TField *f : m_dataSet.Fields()) {
        if (IsFixedField(f->FieldName()) || f->Caption().isEmpty())
            continue;
        for (TField *c : sheet->Fields()) {
            if (c->FieldName() == f->Caption())
                pairs << qMakePair(f, c);
        }
    }

    // Keys on several rows of the sheet or of the data set are ambiguous.
    QHash<QString, int> sheetCount;
    // The first pass counts each trimmed key over the non-blank sheet rows, so a key repeated in
    // the sheet is caught before any row is written.
    for (sheet->First(); !sheet->Eof(); sheet->Next()) {
        if (!book.RowIsBlank())
            sheetCount[sheetKey->AsString().trimmed()] += 1;
    }
    // Maps each trimmed key value to every data set row holding it; an employee on two rows of the
    // table gives a list of two row numbers.
    QHash<QString, QList<int>> rowsOfKey;
    for (int r = 0; r < RecordCount(); ++r)
        rowsOfKey[m_dataSet.Value(r, key).toString().trimmed()] << r;

    m_dataSet.DisableControls();
    for (sheet->First(); !sheet->Eof(); sheet->Next()) {
        if (book.RowIsBlank())
            continue;
        const QString k = sheetKey->AsString().trimmed();
        if (k.isEmpty())
            continue;
        const QList<int> rows = rowsOfKey.value(k);
        // Example: key "A01" appearing twice in the sheet, or on rows 3 and 7 of the table, is
        // listed once in Ambiguous and no row is written for it.
        if (sheetCount.value(k) > 1 || rows.size() > 1) {
            if (!result.Ambiguous.contains(k))
                result.Ambiguous << k;
            continue;
        }
        if (rows.isEmpty()) {
            result.NotFound << k;
            continue;
        }
        m_dataSet.SetRecNo(rows.first());
        m_dataSet.Edit();
        for (const auto &p : std::as_const(pairs)) {
            const QVariant cell = p.second->Value();
            // An empty or whitespace-only cell clears the field instead of keeping its old value.
            if (cell.isNull() || cell.toString().trimmed().isEmpty()) {
                p.first->Clear();
            } else if (p.first->IsNumeric()) {
                bool ok = false;
                // Numeric fields take the trimmed text parsed as a double. "12.5" sets 12.5, while
                // "abc" leaves the field unchanged and adds "key: column" to BadCells.
                const double v = cell.toString().trimmed().toDouble(&ok);
                if (ok)
                    p.first->SetValue(v);
                else
                    result.BadCells << QStringLiteral("%1: %2").arg(k, p.second->FieldName());
            } else {
                p.first->SetValue(cell.toString());
            }
        }
        m_dataSet.Post();
        // Rows counts posted sheet rows, not changed cells.
        ++result.Rows;
    }
    m_dataSet.EnableControls();
    // Recalculation runs once after all rows are posted, and only when stored values are not in
    // use.
    if (!m_useStored)
        CalculateAll();

    // NotFound keys are returned to the caller but not shown; the message covers only ambiguous
    // keys and non-numeric cells.
    QStringList problems;
    if (!result.Ambiguous.isEmpty())
        problems << QStringLiteral("以下人员在表格或工资表中不止一行, 没有导入: %1").arg(result.Ambiguous.join(QStringLiteral(", ")));
    if (!result.BadCells.isEmpty())
        problems << QStringLiteral("以下单元格不是数字, 没有导入: %1").arg(result.BadCells.join(QStringLiteral(", ")));
    if (!problems.isEmpty())
        ShowInfo(problems.join(QStringLiteral("\r\n")));
    return result;
}
