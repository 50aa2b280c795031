#include "payroll/GzPayrollRights.h"

#include "data/DataClass.h"

void Tgz_operatordeptSet::LoadPayrollRights(QList<Rgz_operatorights> &rights, QList<Rgz_operatordept> &depts)
{
    rights.clear();
    depts.clear();
    QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select LoginId, AllDepts from gz_operatorights order by LoginId"), {});
    while (q.next())
        rights << Rgz_operatorights{q.value(0).toString(), q.value(1).toInt() != 0};
    q.finish();
    q = gDatabase->RunQuery(QStringLiteral("select gz_operatordepts.Id, LoginId, DeptId, department.Name as DeptName "
                                           "from gz_operatordepts, department where gz_operatordepts.DeptId=department.Id "
                                           "order by gz_operatordepts.Id"),
                            {});
    while (q.next())
        depts << Rgz_operatordept{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString()};
    q.finish();
}

bool Tgz_operatordeptSet::SavePayrollRights(const QList<Rgz_operatorights> &rights, QList<Rgz_operatordept> &depts)
{
    if (rights.isEmpty())
        return false;
    QList<Rgz_operatordept> saved = depts;
    struct NotOneRow {};
    try {
        InTransaction([&] {
            for (const Rgz_operatorights &r : rights) {
                const TDBParameters params{DBParam(QStringLiteral("AllDepts"), r.AllDepts),
                                           DBParam(QStringLiteral("LoginId"), r.LoginId)};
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
            gDatabase->ExecSQL(QStringLiteral("delete from gz_operatordepts where Id not in (%1)")
                                   .arg(ids.isEmpty() ? QStringLiteral("-1, -2") : ids.join(QStringLiteral(", "))));
            for (Rgz_operatordept &d : saved) {
                TDBParameters params{DBParam(QStringLiteral("LoginId"), d.LoginId), DBParam(QStringLiteral("DeptId"), d.DeptId)};
                int rows = 0;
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
