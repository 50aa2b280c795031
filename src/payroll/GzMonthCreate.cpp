// Creating a salary sheet: the sheet, its employee-months and their empty
// salary rows, made set-based (one statement per table) in one transaction.

#include "payroll/GzMonths.h"

#include "admin/ChangeHistory.h"
#include "admin/Operator.h"
#include "data/DataClass.h"
#include "data/Errors.h"
#include "data/qxLib.h"
#include "payroll/GzAccountemp.h"
#include "payroll/GzAccounts.h"

namespace {

// The employees of the new sheet: in service, in the department subtree.
// The prefix length is written in, the code is bound.
QString employeesFrom(const QString &deptCode)
{
    // The left joins keep every employee still in service. Where a join finds nothing, d.Code and
    // ac.Id are null, and the callers test for exactly that.
    QString sql = QStringLiteral(
        "from employee e left join empjoin ej on ej.EmpId=e.Id left join department d on d.Id=ej.DutyDeptId "
        "left join gz_accountemp ae on ae.EmpId=e.Id left join gz_account ac on ac.Id=ae.AccountId "
        "where e.JoutId is null");
    // This is a prefix match on the department code. Code "0102" has length 4, so it matches
    // departments "0102" and "010203" but not "0103". Employees with no department then drop out,
    // because substr of a null code is null.
    if (!deptCode.isEmpty())
        sql += QStringLiteral(" and substr(d.Code, 1, %1)=:DeptCode").arg(deptCode.size());
    return sql;
}

// Already paid in the year and month, in any sheet.
const QString kPaid = QStringLiteral(
    "e.Id in (select me.EmpId from gz_monthemp me, gz_month m where me.MonthId=m.Id and m.YearX=:YearX "
    "and m.MonthX=:MonthX and me.EmpId is not null)");

} // namespace

// Builds a new sheet in one transaction. The department code comes from DeptCode, or else it is
// looked up from DeptId. The header is inserted first. Employees who are already paid or have no
// account set are counted, and the rest get employee-months. Each employee-month then gets one
// salary row in its set's table. After the commit, the caller's record is filled from what was
// stored.
RGzCreateResult TgzMonthSet::CreateMonth(RGzMonth &r)
{
    QString deptCode = r.DeptCode;
    // A DeptCode filled in by the dialog wins. Otherwise DeptId is resolved to its code. A DeptId
    // with no code throws before anything is written. With neither set, the sheet covers the whole
    // company.
    if (deptCode.isEmpty() && !r.DeptId.isNull() && r.DeptId.isValid()) {
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Code from department where Id=:Id"),
                                          {DBParam(QStringLiteral("Id"), r.DeptId)});
        if (q.next())
            deptCode = q.value(0).toString();
        q.finish();
        if (deptCode.isEmpty())
            throw EError(QStringLiteral("没有找到工资表的部门."));
    }
    RGzCreateResult result;
    int newId = 0;
    QDateTime now;
    // now and newId are captured by reference, so they still hold the stored values after the
    // transaction has returned.
    InTransaction([&] {
        now = gDatabase->ServerNow();
        InsertWithNewKey(QStringLiteral("gz_month"), QStringLiteral("Id"),
                         QStringLiteral("insert into gz_month(Id, YearX, MonthX, Locked, Title, DeptId, Billman, BillTime)"
                                        "values(:Id, :YearX, :MonthX, :Locked, :Title, :DeptId, :Billman, :BillTime)"),
                         {DBParam(QStringLiteral("YearX"), r.YearX), DBParam(QStringLiteral("MonthX"), r.MonthX),
                          DBParam(QStringLiteral("Locked"), false), DBParam(QStringLiteral("Title"), r.Title),
                          DBParam(QStringLiteral("DeptId"), r.DeptId.isValid() ? r.DeptId : QVariant()),
                          DBParam(QStringLiteral("Billman"), gOperator.LoginId), DBParam(QStringLiteral("BillTime"), now)},
                         &newId);
        // This runs in the same transaction and before the queries below read gz_accountemp.
        TgzAccountempSet::AddMissingAssignments();

        // Keys of employee-months are locked from here to the commit: a sheet
        // made meanwhile on another workstation is seen by what follows.
        const int base = NextKey(QStringLiteral("gz_monthemp")) - 1;
        const QString from = employeesFrom(deptCode);
        TDBParameters params{DBParam(QStringLiteral("YearX"), r.YearX), DBParam(QStringLiteral("MonthX"), r.MonthX)};
        if (!deptCode.isEmpty())
            params << DBParam(QStringLiteral("DeptCode"), deptCode);
        {
            // The two sums split the skipped employees without counting anyone twice. A paid
            // employee counts only as existing, even without an account set. The second sum covers
            // only unpaid employees with no set. Over no rows each sum is null, which toInt reads
            // as 0.
            QSqlQuery q = gDatabase->RunQuery(
                QStringLiteral("select sum(case when %1 then 1 else 0 end), "
                               "sum(case when ac.Id is null and not (%1) then 1 else 0 end) %2").arg(kPaid, from),
                params);
            if (q.next()) {
                result.SkippedExisting = q.value(0).toInt();
                result.SkippedNoAccount = q.value(1).toInt();
            }
            q.finish();
        }

        // Employee-months, numbered in department and code order.
        TDBParameters insert = params;
        // Ids run from base+1. If NextKey gives 501, base is 500, and three employees get 501, 502
        // and 503.
        insert << DBParam(QStringLiteral("Base"), base) << DBParam(QStringLiteral("MonthId"), newId);
        // The filter is the negation of the counted cases. In the ordering, coalesce sorts
        // employees with no department or code first, and e.Id breaks ties.
        result.Rows = gDatabase->ExecSQL(
            QStringLiteral("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, Gangchi, "
                           "GangchiBZ, Jineng, JinengBZ) select cast(:Base as integer)+row_number() over (order by coalesce(d.Code, ''), "
                           "coalesce(ej.Code, ''), e.Id), cast(:MonthId as integer), e.Id, ej.DutyDeptId, ej.DutyName, ej.EmployType, "
                           "ej.Joindate, ej.Gangchi, ej.GangchiBZ, ej.Jineng, ej.JinengBZ %1 and ac.Id is not null "
                           "and not (%2)").arg(from, kPaid),
            insert);

        // One salary row each, in the table of his account set.
        QList<QPair<int, QString>> sets;
        {
            // Every account set names its own salary table in Acountable. GzCheckTableName vets
            // the name before it is pasted into SQL.
            QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select Id, Acountable from gz_account order by Id"), {});
            while (q.next())
                sets << qMakePair(q.value(0).toInt(), q.value(1).toString());
            q.finish();
        }
        int salaryRows = 0;
        for (const auto &[accountId, table] : std::as_const(sets)) {
            GzCheckTableName(table);
            // Each salary table numbers its rows from its own key, through the same row_number
            // pattern as the employee-months.
            const int first = NextKey(table) - 1;
            salaryRows += gDatabase->ExecSQL(
                QStringLiteral("insert into %1(Id, MonthempId) select cast(:Base as integer)+row_number() over (order by me.Id), "
                               "me.Id from gz_monthemp me, gz_accountemp ae where ae.EmpId=me.EmpId and me.MonthId=:MonthId "
                               "and ae.AccountId=:AccountId").arg(table),
                {DBParam(QStringLiteral("Base"), first), DBParam(QStringLiteral("MonthId"), newId),
                 DBParam(QStringLiteral("AccountId"), accountId)});
        }
        // Every employee-month must get exactly one salary row. A mismatch throws out of the
        // transaction body, quoting both counts.
        if (salaryRows != result.Rows)
            throw EError(QStringLiteral("工资表创建失败: %1 条员工记录, %2 条工资记录.").arg(result.Rows).arg(salaryRows));
        // The history row needs the new Id. The caller's r is only updated once the transaction
        // has returned.
        RGzMonth made = r;
        made.Id = newId;
        RecordHistory(ChangeHistory::kAdd, made, QString(), QString(),
                      QStringLiteral("%1 (%2 名员工)").arg(r.Title).arg(result.Rows));
    });
    // The record now matches the stored header: unlocked, made by this login at server time, and
    // unchecked.
    r.Id = newId;
    r.Locked = false;
    r.Billman = gOperator.LoginId;
    r.BillTime = now;
    r.Checkman.clear();
    r.CheckTime = QDateTime();
    // The operator is only told when somebody was left out. The two counts are reported
    // separately.
    if (result.Skipped() > 0) {
        ShowInfo(QStringLiteral("有 %1 名员工没有加入%2年%3月的工资表:\r\n%4 名在该月已有工资记录, %5 名没有设置工资账套.")
                     .arg(result.Skipped()).arg(r.YearX).arg(r.MonthX).arg(result.SkippedExisting).arg(result.SkippedNoAccount));
    }
    return result;
}
