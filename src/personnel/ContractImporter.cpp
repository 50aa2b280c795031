/*
 * Previewed sheet rows live in a staging contract set. GetFields names the target fields, and
 * SetFieldValue fills one cell at a time, turning employee names into keys through a lookup table
 * that is built once. SaveImported first checks that every row has an employee, then stores all
 * rows in one transaction, records one import entry in the change history, and searches the list
 * again.
 */
#include "personnel/ContractImporter.h"

#include "admin/ChangeHistory.h"

#include "data/AppPaths.h"
#include "data/DataClass.h"
#include "data/qxLib.h"
#include "personnel/EmployeeImporter.h"
#include "personnel/Employees.h"

#include <QDir>

namespace {
// Thrown inside the transaction when Save refuses a row, so the loop stops and the catch below can
// report that row.
struct ERowRefused {
    QString text;
};
} // namespace

TContractImporter::TContractImporter(TContractSet *list) : m_list(list)
{
    // A key no contract has: every field, no rows.
    m_staging.Where()->IdFld()->SetValue(-1);
    m_staging.Search();
}

TContractImporter::~TContractImporter() = default;

QString TContractImporter::TemplateFile() const
{
    return QDir(AppPaths::ProgramDir()).filePath(QStringLiteral("contracts.xls"));
}

QList<TField *> TContractImporter::GetFields()
{
    QList<TField *> out;
    // The order of this list is the order the importer is given. EmpId is absent because
    // SetFieldValue derives it from EmpName.
    for (const char *n : {"EmpName", "ContractNo", "ContractName", "ContractType", "Signdate", "Validate", "Invalidate",
                          "Contractmarks"})
        out << m_staging.FieldByName(QString::fromLatin1(n));
    return out;
}

void TContractImporter::SetFieldValue(TField *field, const QVariant &value)
{
    if (field != m_staging.EmpNameFld()) {
        AssignImportCell(field, value, m_staging.DataSet());
        return;
    }
    // Built on the first name cell only and then reused, so employees added during the import are
    // not found.
    if (!m_employees) {
        // The employees the operator may see (the view rights apply).
        m_employees = std::make_unique<QHash<QString, int>>();
        TEmployeeSet employees;
        employees.Search();
        TDataSet *ds = employees.DataSet();
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const QString name = employees.CompellationFld()->AsString();
            const int id = employees.IdFld()->AsInteger();
            auto it = m_employees->find(name);
            // Keeps the lowest key for a shared name: keys 7 and then 3 for one name leave 3.
            if (it == m_employees->end() || id < *it)
                m_employees->insert(name, id);
        }
    }
    // A null cell becomes an empty name, and trimming lets " name " match "name".
    const QString name = value.isNull() ? QString() : value.toString().trimmed();
    m_staging.EmpNameFld()->SetValue(name);
    const auto it = m_employees->constFind(name);
    // An empty or unknown name clears EmpId, which is what the employee check in SaveImported
    // looks for.
    if (!name.isEmpty() && it != m_employees->constEnd())
        m_staging.EmpIdFld()->SetValue(*it);
    else
        m_staging.EmpIdFld()->Clear();
}

bool TContractImporter::SaveImported()
{
    TDataSet *ds = m_staging.DataSet();
    // Posts the row still being edited, so its last cell is part of the check and the save.
    m_staging.PostIfEditing();
    ds->DisableControls();
    // Re-enables controls on every return and on each exception that leaves this method.
    struct Enable {
        TDataSet *ds;
        ~Enable() { ds->EnableControls(); }
    } enable{ds};
    // A row that belongs to nobody is refused before anything is written.
    for (int row = 0; row < ds->RecordCount(); ++row) {
        ds->SetRecNo(row);
        if (m_staging.EmpIdFld()->AsInteger() <= 0) {
            ShowInfo(QStringLiteral("第%1行: 没有找到姓名为\"%2\"的员工(或不在您可查看的部门内), 没有导入任何数据.")
                         .arg(row + 1)
                         .arg(m_staging.EmpNameFld()->AsString()));
            return false;
        }
    }
    // Declared outside the lambda so that each catch can report the failing row, counted from 1.
    int row = 0;
    try {
        InTransaction([&] {
            for (row = 0; row < ds->RecordCount(); ++row) {
                ds->SetRecNo(row);
                RContract r = m_staging.AsData();
                // Forces an insert for every row, because Save updates whenever ContractId is
                // above 0.
                r.ContractId = 0;
                if (!TContractSet::Save(r))
                    throw ERowRefused{};
            }
            // One entry for the whole import, carrying only the row count.
            ChangeHistory::Record({ChangeHistory::kImport, QStringLiteral("contracts"), QString(), 0, QString(), QString(),
                                   QStringLiteral("%1 条记录").arg(ds->RecordCount()), QString()});
        });
    } catch (const ERowRefused &) {
        ShowInfo(QStringLiteral("第%1行保存失败, 没有导入任何数据.").arg(row + 1));
        return false;
    } catch (const EError &e) {
        ShowInfo(QStringLiteral("第%1行保存失败, 没有导入任何数据:\r\n%2").arg(row + 1).arg(e.text()));
        return false;
    }
    ds->First();
    if (m_list)
        m_list->Search();
    return true;
}
