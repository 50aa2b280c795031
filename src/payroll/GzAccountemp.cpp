/*
 * Keeps track of which payroll account each employee belongs to, and saves payroll employee
 * records. TgzAccountempSet lists current employees joined from the employee, empjoin, department
 * and account tables. OpenAssignments first gives each employee with an empjoin row but no
 * gz_accountemp row a null assignment. SetAccountId changes an account in memory, and
 * SaveAssignments writes every row back in one transaction. SavePayrollEmployee writes the
 * Employee, empjoin and gz_accountemp rows together and then mirrors the result into the open
 * list, while the last methods read or set single gz_accountemp values by employee id.
 */
#include "payroll/GzAccountemp.h"

#include "admin/KeyValues.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "personnel/Employees.h"

namespace {

// Empty strings and invalid dates count as null here too, so they bind as NULL.
QVariant orNull(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty())
        return QVariant();
    if (v.metaType().id() == QMetaType::QDateTime && !v.toDateTime().isValid())
        return QVariant();
    return v;
}

// True when the query yields at least one row; finish releases the query before the caller runs
// further statements.
bool exists(const QString &sql, const TDBParameters &params)
{
    QSqlQuery q = gDatabase->RunQuery(sql, params);
    const bool found = q.next();
    q.finish();
    return found;
}

// A statement of the payroll employee save that did not write exactly one row.
void needOne(int rows)
{
    // The thrown EError reaches the catch in SavePayrollEmployee, which shows its text and returns
    // false.
    if (rows != 1)
        throw EError(kNoValidFlagText);
}

} // namespace

// The account, employee id and name fields are kept as members because later methods write them
// directly.
TgzAccountempSet::TgzAccountempSet()
{
    m_accountId = AddField(TIntegerField, QStringLiteral("AccountId"), 0, false, QString());
    m_accountName = AddField(TWideStringField, QStringLiteral("AccountName"), 50, true, QStringLiteral("适用账套"));
    m_empId = AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("EmpCode"), 50, true, gFieldCaptions.Code);
    m_empName = AddField(TWideStringField, QStringLiteral("EmpName"), 50, true, QStringLiteral("姓名"));
    AddField(TIntegerField, QStringLiteral("DutyDeptId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("DutyDeptName"), 50, true, QStringLiteral("部门"));
    AddField(TWideStringField, QStringLiteral("DutyName"), 50, true, gFieldCaptions.Duty);
    AddField(TWideStringField, QStringLiteral("Sex"), 4, true, QStringLiteral("性别"));
    AddField(TWideStringField, QStringLiteral("Diploma"), 10, true, QStringLiteral("学历"));
    AddField(TWideStringField, QStringLiteral("JobTitle"), 20, true, QStringLiteral("职称"));
    AddField(TWideStringField, QStringLiteral("Tel"), 50, true, QStringLiteral("联系电话"));
    AddField(TWideStringField, QStringLiteral("BankId"), 50, true, QStringLiteral("工资帐号"));
    AddField(TWideStringField, QStringLiteral("EmployType"), 50, true, gFieldCaptions.EmployType);
    AddField(TDateTimeField, QStringLiteral("Joindate"), 0, true, QStringLiteral("入职日期"));
    AddField(TWideStringField, QStringLiteral("Gangchi"), 50, true, QStringLiteral("岗次"));
    AddField(TFloatField, QStringLiteral("GangchiBZ"), 0, true, QStringLiteral("岗次标准"));
    AddField(TWideStringField, QStringLiteral("Jineng"), 50, true, QStringLiteral("技能"));
    AddField(TFloatField, QStringLiteral("JinengBZ"), 0, true, QStringLiteral("技能标准"));
}

void TgzAccountempSet::AddMissingAssignments()
{
    // Existing assignment rows are left alone, so repeated calls add nothing new.
    gDatabase->ExecSQL(QStringLiteral("insert into gz_accountemp(AccountId, EmpId)select null, empjoin.EmpId from empjoin "
                                      "where empjoin.EmpId not in (select gz_accountemp.EmpId from gz_accountemp)"));
}

// accountFilter above 0 selects one account, 0 selects employees with no account, and a negative
// value adds no account condition. Missing assignments are added before the list opens.
int TgzAccountempSet::OpenAssignments(int accountFilter)
{
    AddMissingAssignments();
    m_accounts.OpenAll();

    TEmployeeWhere &w = m_where;
    w.Commit();
    TConditions c;
    // The employee list's conditions (the keyword finds names containing it).
    w.AddPersonConditions(c, QStringLiteral("ej"), QStringLiteral("d"));
    if (accountFilter > 0)
        c.AddEquals(QStringLiteral("ae.AccountId"), accountFilter);
    else if (accountFilter == 0)
        c.Add(QStringLiteral("ae.AccountId is null"));

    // c.Append places the conditions at %s. Employees with a JoutId are excluded, and rows are
    // ordered by department code, then employee code, then Id, with missing codes sorted as empty
    // text.
    return Open(c.Append(QStringLiteral(
                    "select ae.AccountId, ac.AcountName as AccountName, ej.Code as EmpCode, e.Id as EmpId, e.Name as EmpName, "
                    "d.Name as DutyDeptName, ej.Dutydate, d.Id as DutyDeptId, ej.DutyName, e.Sex, e.Diploma, e.JobTitle, "
                    "e.Tel, ej.BankId, ej.EmployType, ej.Joindate, ej.Gangchi, ej.GangchiBZ, ej.Jineng, ej.JinengBZ "
                    "from ((((employee e left join gz_accountemp ae on ae.EmpId=e.Id)  left join empjoin ej on ej.EmpId=e.Id)  "
                    "left join department d on d.Id=ej.DutyDeptId) left join gz_account ac on ac.Id=ae.AccountId) "
                    "where e.JoutId is null %s order by coalesce(d.Code, ''), coalesce(ej.Code, ''), e.Id")),
                c.Params());
}

void TgzAccountempSet::SetAccountId(const QVariant &accountId)
{
    // Any value that is not a positive integer becomes null: 0 or "" clears the assignment, and 3
    // keeps 3.
    const QVariant id = orNull(accountId).toInt() > 0 ? QVariant(accountId.toInt()) : QVariant();
    QString name;
    if (!id.isNull()) {
        TDataSet *accounts = m_accounts.AdoQuery();
        if (!m_accounts.Active())
            m_accounts.OpenAll();
        // An id with no matching account leaves the name empty, and the empty name is stored as
        // null.
        for (int r = 0; r < accounts->RecordCount(); ++r) {
            if (accounts->Value(r, m_accounts.IdFld()).toInt() == id.toInt())
                name = accounts->Value(r, m_accounts.NameFld()).toString();
        }
    }
    // When the row is already in Edit or Insert, the change joins that edit and is not posted
    // here. Otherwise the method opens and posts its own edit.
    const bool editing = m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert;
    if (!editing)
        m_dataSet.Edit();
    m_accountId->SetValue(id);
    m_accountName->SetValue(name.isEmpty() ? QVariant() : QVariant(name));
    if (!editing)
        m_dataSet.Post();
}

void TgzAccountempSet::SaveAssignments()
{
    // A pending edit is posted first so its values are among those saved.
    if (m_dataSet.State() == TDataSetState::Edit || m_dataSet.State() == TDataSetState::Insert)
        m_dataSet.Post();
    const int count = RecordCount();
    const int current = m_dataSet.RecNo();
    InTransaction([&] {
        for (int r = 0; r < count; ++r) {
            const QVariant account = m_dataSet.Value(r, m_accountId);
            // Every row is written, changed or not, and non-positive account ids are stored as
            // NULL. OnProgress receives the total and the number done.
            gDatabase->ExecSQL(QStringLiteral("update gz_accountemp set AccountId=:AccountId where EmpId=:EmpId"),
                               {DBParam(QStringLiteral("AccountId"), account.isNull() || account.toInt() <= 0 ? QVariant() : account),
                                DBParam(QStringLiteral("EmpId"), m_dataSet.Value(r, m_empId))});
            if (OnProgress)
                OnProgress(count, r + 1);
        }
    });
    // Restores the row that was current before the save, skipping this when the list is empty.
    if (current >= 0 && current < count)
        m_dataSet.SetRecNo(current);
}

// The record is read from the database by the current row's EmpId, not from the list's columns.
bool TgzAccountempSet::CurrentEmployee(REmployee &r)
{
    if (!Active() || m_dataSet.IsEmpty())
        return false;
    return TEmployeeSet::ReadEmployee(m_empId->AsInteger(), r);
}

bool TgzAccountempSet::moveAndRead(int empId, bool forward, REmployee &r)
{
    // Returns false when the id is not in the list; the move starts from that employee's row.
    if (!Active() || !m_dataSet.Locate(QStringLiteral("EmpId"), empId))
        return false;
    if (forward)
        m_dataSet.Next();
    else
        m_dataSet.Prior();
    return CurrentEmployee(r);
}

bool TgzAccountempSet::PriorEmployee(int empId, REmployee &r) { return moveAndRead(empId, false, r); }
bool TgzAccountempSet::NextEmployee(int empId, REmployee &r) { return moveAndRead(empId, true, r); }

// A positive r.Id updates the Employee row, while 0 or less inserts one under a new key. Any
// EError, including a statement that did not touch exactly one row, shows its text and returns
// false. On success a new key is copied into r.Id and the open list is updated.
bool TgzAccountempSet::SavePayrollEmployee(REmployee &r)
{
    int newId = 0;
    try {
        InTransaction([&] {
            int id = r.Id;
            TDBParameters person = {
                DBParam(QStringLiteral("Name"), r.Name), DBParam(QStringLiteral("Sex"), r.Sex),
                DBParam(QStringLiteral("Diploma"), r.Diploma), DBParam(QStringLiteral("JobTitle"), r.JobTitle),
                DBParam(QStringLiteral("IdCode"), r.IdCode), DBParam(QStringLiteral("Birthday"), orNull(r.Birthday)),
                DBParam(QStringLiteral("Tel"), r.Tel), DBParam(QStringLiteral("Biography"), r.Biography),
                DBParam(QStringLiteral("OtherNote"), r.OtherNote)};
            if (id > 0) {
                person << DBParam(QStringLiteral("Id"), id);
                needOne(gDatabase->ExecSQL(
                    QStringLiteral("update Employee set Name=:Name,Sex=:Sex,Diploma=:Diploma,JobTitle=:JobTitle,IdCode=:IdCode,"
                                   "Birthday=:Birthday,Tel=:Tel,Biography=:Biography, OtherNote=:OtherNote where Id=:Id"),
                    person));
            } else {
                // Keys of deleted employees are never handed out again.
                id = TEmployeeSet::NewEmployeeKey();
                person << DBParam(QStringLiteral("Id"), id);
                needOne(gDatabase->ExecSQL(
                    QStringLiteral("insert into Employee(JoutId, Name,Sex,Diploma,JobTitle,IdCode,Birthday,Tel, Biography,"
                                   "OtherNote,Id)values(null, :Name,:Sex,:Diploma,:JobTitle,:IdCode,:Birthday,:Tel,"
                                   ":Biography,:OtherNote,:Id)"),
                    person));
                // newId reaches r only after the transaction returns, so a failed save leaves r.Id
                // as it was.
                newId = id;
            }
            const TDBParameters idParam{DBParam(QStringLiteral("EmpId"), id)};
            const TDBParameters join = {
                DBParam(QStringLiteral("Code"), r.Code), DBParam(QStringLiteral("EmployType"), r.EmployType),
                DBParam(QStringLiteral("JoinDate"), orNull(r.Joindate)), DBParam(QStringLiteral("DutyDate"), orNull(r.DutyDate)),
                DBParam(QStringLiteral("DutyDeptId"), orNull(r.DutyDeptId)), DBParam(QStringLiteral("DutyName"), r.DutyName),
                DBParam(QStringLiteral("YangBaoId"), r.YangBaoId), DBParam(QStringLiteral("YiBaoId"), r.YiBaoId),
                DBParam(QStringLiteral("BankId"), r.BankId), DBParam(QStringLiteral("Gangchi"), r.Gangchi),
                DBParam(QStringLiteral("GangchiBZ"), orNull(r.GangchiBZ)), DBParam(QStringLiteral("Jineng"), r.Jineng),
                DBParam(QStringLiteral("JinengBZ"), orNull(r.JinengBZ)), DBParam(QStringLiteral("EmpId"), id)};
            // empjoin is inserted or updated depending on whether a row for the employee exists. A
            // unique-key violation is replaced by a readable message, and other database errors
            // are rethrown unchanged.
            try {
                if (!exists(QStringLiteral("select EmpId from empjoin where EmpId=:EmpId"), idParam)) {
                    needOne(gDatabase->ExecSQL(
                        QStringLiteral("insert into empjoin(Code, EmployType,JoinDate, DutyDate, DutyDeptId, DutyName, YangBaoId, "
                                       "YiBaoId, BankId, Gangchi, GangchiBZ, Jineng, JinengBZ, EmpId)values(:Code,:EmployType,"
                                       ":JoinDate,:DutyDate,:DutyDeptId,:DutyName,:YangBaoId,:YiBaoId,:BankId,:Gangchi,"
                                       ":GangchiBZ,:Jineng,:JinengBZ,:EmpId)"),
                        join));
                } else {
                    needOne(gDatabase->ExecSQL(
                        QStringLiteral("update empjoin set Code=:Code,EmployType=:EmployType,JoinDate=:JoinDate,DutyDate=:DutyDate, "
                                       "DutyDeptId=:DutyDeptId, DutyName=:DutyName, YangBaoId=:YangBaoId, YiBaoId=:YiBaoId, "
                                       "BankId=:BankId,Gangchi=:Gangchi, GangchiBZ=:GangchiBZ, Jineng=:Jineng, "
                                       "JinengBZ=:JinengBZ where EmpId=:EmpId"),
                        join));
                }
            } catch (const EDbError &e) {
                if (e.isUniqueViolation())
                    throw EError(kEmployeeNotSavedText.trimmed());
                throw;
            }
            // Same rule as SetAccountId: a null or non-positive account becomes NULL.
            const QVariant account = orNull(r.AccountId).toInt() > 0 ? QVariant(r.AccountId.toInt()) : QVariant();
            const TDBParameters assignment{DBParam(QStringLiteral("AccountId"), account), DBParam(QStringLiteral("EmpId"), id)};
            // Inserts the assignment row for employees that had none, so later updates by EmpId
            // find it.
            if (!exists(QStringLiteral("select AccountId from gz_accountemp where EmpId=:EmpId"), idParam))
                needOne(gDatabase->ExecSQL(QStringLiteral("insert into gz_accountemp(AccountId, EmpId)values(:AccountId, :EmpId)"),
                                           assignment));
            else
                needOne(gDatabase->ExecSQL(QStringLiteral("update gz_accountemp set AccountId=:AccountId where EmpId=:EmpId"),
                                           assignment));
        });
    } catch (const EError &e) {
        ShowInfo(e.text());
        return false;
    }
    if (newId > 0)
        r.Id = newId;
    showEmployeeRow(r);
    return true;
}

// Only the id and name columns are set here before SetAccountId fills the account. Other columns
// keep their old values, or stay empty on an appended row.
void TgzAccountempSet::showEmployeeRow(const REmployee &r)
{
    if (!Active())
        return;
    const bool found = m_dataSet.Locate(QStringLiteral("EmpId"), r.Id);
    if (found)
        m_dataSet.Edit();
    else
        m_dataSet.Append();
    m_empId->SetValue(r.Id);
    m_empName->SetValue(r.Name);
    m_dataSet.Post();
    // Runs after Post, so SetAccountId opens and posts its own edit.
    SetAccountId(r.AccountId);
}

bool TgzAccountempSet::DeletePayrollEmployee(int empId)
{
    // The list row is removed only after the database delete succeeds; an employee not in the list
    // is simply not removed from it.
    if (!TEmployeeSet::DeleteEmployee(empId))
        return false;
    if (Active() && m_dataSet.Locate(QStringLiteral("EmpId"), empId))
        m_dataSet.Delete();
    return true;
}

int TgzAccountempSet::AccountOfEmployee(int empId)
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select AccountId from gz_accountemp where EmpId=:EmpId"),
                                      {DBParam(QStringLiteral("EmpId"), empId)});
    // Returns 0 when there is no assignment row or its AccountId is null, since a null value
    // converts to 0.
    const int id = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return id;
}

bool TgzAccountempSet::LowIncomeLastYear(int empId)
{
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select LowIncomeLastYear from gz_accountemp where EmpId=:EmpId"),
                                      {DBParam(QStringLiteral("EmpId"), empId)});
    // A missing row or a null value reads as false.
    const bool low = q.next() && !q.value(0).isNull() && q.value(0).toInt() != 0;
    q.finish();
    return low;
}

bool TgzAccountempSet::SetLowIncomeLastYear(int empId, bool low)
{
    // True only when exactly one row was updated, so an employee without an assignment row gives
    // false.
    return gDatabase->ExecSQL(QStringLiteral("update gz_accountemp set LowIncomeLastYear=:Low where EmpId=:EmpId"),
                              {DBParam(QStringLiteral("Low"), low), DBParam(QStringLiteral("EmpId"), empId)})
        == 1;
}
