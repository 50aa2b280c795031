#pragma once
// Importing employees from a spreadsheet: the target fields the import
// window maps source columns onto (by their captions, so renamed labels
// map too), the conversion of each cell, and the save of all previewed rows
// in one transaction.

#include "data/Importer.h"
#include "personnel/Employees.h"

#include <memory>

class TDepartmentSet;

// One spreadsheet cell into a staging field, converted to the field's kind:
// texts keep numbers without exponent and dates as yyyy-mm-dd; dates accept
// date cells and texts such as 1985-03-07; numbers accept number cells and
// texts; an empty cell clears the field.  A value that cannot be converted
// raises EError naming the staging row, the field and the value.
void AssignImportCell(TField *field, const QVariant &value, const TDataSet *staging);

class TEmployeeImporter : public IImporter {
public:
    // list, when given, is searched again after a successful import.
    explicit TEmployeeImporter(TEmployeeSet *list = nullptr);
    ~TEmployeeImporter() override;

    QList<TField *> GetFields() override;
    // Converts the cell to the field's kind: texts keep numbers without
    // exponent (identity numbers) and dates as yyyy-mm-dd; dates accept date
    // cells and texts such as 1985-03-07; numbers accept number cells and
    // texts.  A value that cannot be converted raises EError naming the row,
    // the field and the value.  The department column is looked up by exact
    // name (the first in code order).
    void SetFieldValue(TField *field, const QVariant &value) override;
    // Stores every staging row with all its mapped fields; all or nothing.
    // A failure shows "第%d行..." with the reason and leaves the rows as they
    // are.
    bool SaveImported() override;
    TDataSet *PreviewDataSet() override { return m_staging.DataSet(); }
    // The example workbook beside the program.
    QString TemplateFile() const override;

    TEmployeeSet *Staging() { return &m_staging; }

private:
    TEmployeeSet m_staging;
    TEmployeeSet *m_list;
    std::unique_ptr<TDepartmentSet> m_departments;
};
