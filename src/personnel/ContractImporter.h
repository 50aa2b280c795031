#pragma once
// Importing contracts from a spreadsheet: the target fields (matched to the
// sheet's columns by their captions), the look-up of the employee by name,
// and the save of all previewed rows in one transaction.

#include "data/Importer.h"
#include "personnel/Contracts.h"

#include <QHash>
#include <memory>

class TEmployeeSet;

class TContractImporter : public IImporter {
public:
    // list, when given, is searched again after a successful import.
    explicit TContractImporter(TContractSet *list = nullptr);
    ~TContractImporter() override;

    QList<TField *> GetFields() override;
    // The name is looked up among the employees the operator may see; the
    // first of that name is the one with the lowest key.  Other cells are
    // converted to their field's kind.
    void SetFieldValue(TField *field, const QVariant &value) override;
    // Every row or none.  A row whose name names no employee the operator
    // may see is refused with its row number; nothing is stored.
    bool SaveImported() override;
    TDataSet *PreviewDataSet() override { return m_staging.DataSet(); }
    QString TemplateFile() const override;

    TContractSet *Staging() { return &m_staging; }

private:
    TContractSet m_staging;
    TContractSet *m_list;
    std::unique_ptr<QHash<QString, int>> m_employees;   // name -> lowest key
};
