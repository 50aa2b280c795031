/*
 * Reads and writes operators' payroll rights: an all-departments flag per login in
 * gz_operatorights and one row per granted department in gz_operatordepts. SavePayrollRights runs
 * all its statements inside one InTransaction call. It snapshots the stored rights before and
 * after through storedRights, so recordRights can log one change entry per login. A statement that
 * writes anything other than one row throws a local NotOneRow, which ends the save with false and
 * leaves the caller's department list as it was.
 */
#include "payroll/GzPayrollRights.h"

#include "admin/ChangeHistory.h"
#include "data/DataClass.h"

#include <QMap>

void Tgz_operatordeptSet::LoadPayrollRights(QList<Rgz_operatorights> &rights, QList<Rgz_operatordept> &depts)
{
    rights.clear();
    depts.clear();
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select LoginId, AllDepts from gz_operatorights order by LoginId"), {});
    while (q.next())
        rights << Rgz_operatorights{q.value(0).toString(), q.value(1).toInt() != 0};
    // The first result is finished before the same query object runs the department query.
    q.finish();
    // The join with department drops grants whose department row no longer exists.
    q = gDatabase->RunQuery(QStringLiteral("select gz_operatordepts.Id, LoginId, DeptId, department.Name as DeptName "
                                           "from gz_operatordepts, department where gz_operatordepts.DeptId=department.Id "
                                           "order by gz_operatordepts.Id"),
                            {});
    while (q.next())
        depts << Rgz_operatordept{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString()};
    q.finish();
}

namespace {
// Each operator's stored payroll rights as the history shows them: whether
// he sees every department, and the names of his departments.
QMap<QString, QPair<QString, QString>> storedRights()
{
    QList<Rgz_operatorights> rights;
    QList<Rgz_operatordept> depts;
    Tgz_operatordeptSet::LoadPayrollRights(rights, depts);
    QMap<QString, QPair<QString, QString>> byLogin;
    for (const Rgz_operatorights &r : std::as_const(rights))
        byLogin[r.LoginId].first = ChangeHistory::ValueText(r.AllDepts);
    QMap<QString, QStringList> names;
    for (const Rgz_operatordept &d : std::as_const(depts))
        names[d.LoginId] << d.DeptName;
    for (auto it = names.begin(); it != names.end(); ++it) {
        // Sorting makes the text independent of row order, so an unchanged set of grants gives
        // equal texts before and after.
        it->sort();
        byLogin[it.key()].second = it->join(QStringLiteral(", "));
    }
    return byLogin;
}

void recordRights(const QMap<QString, QPair<QString, QString>> &before, const QMap<QString, QPair<QString, QString>> &after)
{
    // Each login of either snapshot appears once; a login missing on one side gets empty texts
    // there from QMap::value.
    QStringList logins = before.keys() + after.keys();
    logins.removeDuplicates();
    logins.sort();
    for (const QString &login : std::as_const(logins)) {
        const auto was = before.value(login);
        const auto now = after.value(login);
        ChangeHistory::RecordFields(ChangeHistory::kEdit, QStringLiteral("gz_operatorights"), login, 0,
                                    {{QStringLiteral("全部部门"), was.first}, {QStringLiteral("工资部门"), was.second}},
                                    {{QStringLiteral("全部部门"), now.first}, {QStringLiteral("工资部门"), now.second}});
    }
}
}

bool Tgz_operatordeptSet::SavePayrollRights(const QList<Rgz_operatorights> &rights, QList<Rgz_operatordept> &depts)
{
    if (rights.isEmpty())
        return false;
    // New Ids go into this copy; depts receives it only after the transaction returned without
    // NotOneRow.
    QList<Rgz_operatordept> saved = depts;
    struct NotOneRow {};
    try {
        InTransaction([&] {
            const auto before = storedRights();
            for (const Rgz_operatorights &r : rights) {
                const TDBParameters params{DBParam(QStringLiteral("AllDepts"), r.AllDepts),
                                           DBParam(QStringLiteral("LoginId"), r.LoginId)};
                // One updated row means the login is already stored; otherwise it is inserted.
                if (gDatabase->ExecSQL(QStringLiteral("update gz_operatorights set AllDepts=:AllDepts where LoginId=:LoginId"),
                                       params) == 1)
                    continue;
                if (gDatabase->ExecSQL(QStringLiteral("insert into gz_operatorights(AllDepts, LoginId)values(:AllDepts,:LoginId)"),
                                       params) != 1)
                    throw NotOneRow{};
            }
            QStringList ids;
            for (const Rgz_operatordept &d : saved)
                ids << QString::number(d.Id);
            // Grants whose Id is not listed are deleted. With an empty list the two negative
            // placeholders keep the SQL list non-empty, so the statement still runs and removes
            // grants with any other Id.
            gDatabase->ExecSQL(QStringLiteral("delete from gz_operatordepts where Id not in (%1)")
                                   .arg(ids.isEmpty() ? QStringLiteral("-1, -2") : ids.join(QStringLiteral(", "))));
            for (Rgz_operatordept &d : saved) {
                TDBParameters params{DBParam(QStringLiteral("LoginId"), d.LoginId), DBParam(QStringLiteral("DeptId"), d.DeptId)};
                int rows = 0;
                // An Id below 1 marks an unsaved entry, which takes a fresh key from NextKey and
                // is inserted; the others are updated by Id.
                if (d.Id < 1) {
                    d.Id = NextKey(QStringLiteral("gz_operatordepts"));
                    params << DBParam(QStringLiteral("Id"), d.Id);
                    rows = gDatabase->ExecSQL(
                        QStringLiteral("insert into gz_operatordepts(LoginId, DeptId, Id)values(:LoginId, :DeptId, :Id)"), params);
                } else {
                    params << DBParam(QStringLiteral("Id"), d.Id);
                    rows = gDatabase->ExecSQL(
                        QStringLiteral("update gz_operatordepts set LoginId=:LoginId, DeptId=:DeptId where Id=:Id"), params);
                }
                if (rows != 1)
                    throw NotOneRow{};
            }
            // The second snapshot runs inside the transaction, so it sees the statements just
            // executed.
            recordRights(before, storedRights());
        });
    } catch (const NotOneRow &) {
        return false;
    }
    depts = saved;
    return true;
}

int Tgz_operatordeptSet::EntryOf(QList<Rgz_operatorights> &rights, const QString &loginId)
{
    for (int i = 0; i < rights.size(); ++i) {
        if (rights.at(i).LoginId == loginId)
            return i;
    }
    rights << Rgz_operatorights{loginId, false};
    return int(rights.size()) - 1;
}
