// Adding an employee to an open salary sheet.

#include "payroll/GzAccountable.h"

#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"

namespace {

// Invalid, null, empty-string and invalid-date values become a null QVariant, so the database gets
// NULL instead of an empty or bad value; other values pass unchanged.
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

} // namespace

// Writes two rows in one transaction: a gz_monthemp row for the employee in that month, then a row
// in the account's salary table that refers to it. Returns false with a message when the employee
// is already paid in that year and month. Also returns false when either insert does not write
// exactly one row.
bool TgzAccountableSet::AddEmployee(const RGzMonth &month, const REmployee &employee)
{
    const QString &table = m_account.Acountable;
    int monthempId = 0;
    int rowId = 0;
    struct NotOneRow {};
    struct Paid {};
    try {
        InTransaction([&] {
            // Checked and added under the employee-month key lock (on SQLite
            // the transaction itself is exclusive): two workstations adding
            // the same employee to the same year and month take turns, and
            // the second one sees the first one's row.
            LockKeys(QStringLiteral("gz_monthemp"));
            // The paid check runs after the lock is taken, so it sees a row committed by a
            // workstation that got the lock first.
            if (TgzMonthSet::PaidInMonth(month.YearX, month.MonthX, employee.Id))
                throw Paid{};
            // InsertWithNewKey returns the affected row count and writes the new Id into
            // monthempId, which the second insert then refers to.
            const int rows = InsertWithNewKey(
                QStringLiteral("gz_monthemp"), QStringLiteral("Id"),
                QStringLiteral("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, Gangchi, "
                               "GangchiBZ, Jineng, JinengBZ)values(:Id, :MonthId, :EmpId, :EmpDeptId, :EmpDuty, :EmployType, "
                               ":Joindate,:Gangchi,:GangchiBZ,:Jineng,:JinengBZ)"),
                {DBParam(QStringLiteral("MonthId"), month.Id), DBParam(QStringLiteral("EmpId"), employee.Id),
                 DBParam(QStringLiteral("EmpDeptId"), orNull(employee.DutyDeptId)),
                 DBParam(QStringLiteral("EmpDuty"), employee.DutyName), DBParam(QStringLiteral("EmployType"), employee.EmployType),
                 DBParam(QStringLiteral("Joindate"), orNull(employee.Joindate)), DBParam(QStringLiteral("Gangchi"), employee.Gangchi),
                 DBParam(QStringLiteral("GangchiBZ"), orNull(employee.GangchiBZ)), DBParam(QStringLiteral("Jineng"), employee.Jineng),
                 DBParam(QStringLiteral("JinengBZ"), orNull(employee.JinengBZ))},
                &monthempId);
            if (rows != 1)
                throw NotOneRow{};
            if (InsertWithNewKey(table, QStringLiteral("Id"),
                                 QStringLiteral("insert into %1(Id, MonthempId)values(:Id, :MonthempId)").arg(table),
                                 {DBParam(QStringLiteral("MonthempId"), monthempId)}, &rowId)
                != 1)
                throw NotOneRow{};
        });
    } catch (const NotOneRow &) {
        return false;
    } catch (const Paid &) {
        ShowInfo(QStringLiteral("%1在%2年%3月份的工资记录已存在,不允许重复添加").arg(employee.Name).arg(month.YearX).arg(month.MonthX));
        return false;
    }
    // When the set is not open, the database rows are still added but nothing is appended on
    // screen.
    if (!Active())
        return true;

    m_dataSet.DisableControls();
    m_dataSet.Append();
    // Fields absent from the open data set are skipped without error.
    auto set = [this](const char *name, const QVariant &v) {
        if (TField *f = m_dataSet.FindField(QString::fromLatin1(name)))
            f->SetValue(v);
    };
    set("Id", rowId);
    set("MonthempId", monthempId);
    set("MonthId", month.Id);
    set("YearX", month.YearX);
    set("MonthX", month.MonthX);
    set("EmpId", employee.Id);
    set("EmpName", employee.Name);
    set("EmpCode", employee.Code);
    set("EmpDeptId", orNull(employee.DutyDeptId));
    set("EmpDeptName", employee.DutyDeptName);
    set("EmpDuty", employee.DutyName);
    set("EmployType", employee.EmployType);
    set("Joindate", orNull(employee.Joindate));
    set("Gangchi", employee.Gangchi);
    set("GangchiBZ", orNull(employee.GangchiBZ));
    set("Jineng", employee.Jineng);
    set("JinengBZ", orNull(employee.JinengBZ));
    set("BankId", employee.BankId);
    set("YiBaoId", employee.YiBaoId);
    set("YangBaoId", employee.YangBaoId);
    const QVariant join = orNull(employee.Joindate);
    // Years of work are counted inclusively: joined in 2015 with the month's year 2020 gives 2020
    // - 2015 + 1 = 6. Without a join date the field is left unset.
    if (!join.isNull())
        m_ageOfWork->SetValue(month.YearX - join.toDateTime().date().year() + 1);
    m_dataSet.Post();
    // RecNo is read after Post so CalcRow gets the appended row.
    const int row = m_dataSet.RecNo();
    m_dataSet.EnableControls();
    if (!m_useStored)
        CalcRow(row);
    return true;
}
