#pragma once
// A small salary sheet for the export tests: three employees with 18-digit
// ID numbers (one ending in X) and 19-digit account numbers, names of 2, 4
// and 8 characters (one with the middle dot), and an account set whose six
// items carry the labels given.

#include "data/DataClass.h"
#include "data/Errors.h"
#include "payroll/GzDbs.h"

namespace GzExportFixture {

inline void exec(const QString &sql, const TDBParameters &params = {}) { gDatabase->Execute(sql, params); }

struct Emp {
    int id;
    const char *name;
    const char *code;
    const char *idCode;
    const char *bankId;
    double income;
    double pension;
};

// The ID ending in X, a long name, a name with the middle dot of minority
// names (GBK has it), and one without account or ID.
inline const QList<Emp> &Emps()
{
    static const QList<Emp> emps = {
        {1, "张三", "E001", "11010519491231002X", "6222021234567890123", 8000, 640},
        {2, "欧阳明月", "E002", "440301199001011234", "6217001234567890127", 10000.5, 800.25},
        {3, "阿依古丽·买买提", "E003", "650102198805050021", "6228480012345678909", 6543.21, 523.46},
    };
    return emps;
}

struct Sheet {
    RgzAccount account;
    RGzMonth month;
};

// An account set with the given labels for income, pension, medical,
// unemployment, housing fund and net pay (net = income - the four), its
// sheet of March 2024 and the employees.
inline Sheet makeSheet(const QString &name, const QStringList &labels)
{
    Sheet s;
    {
        exec("insert into department(Id, Code, Name) values(1, '01', '总部')");
        for (const Emp &e : Emps()) {
            exec("insert into employee(Id, Name, IdCode) values(:Id, :N, :I)",
                 {DBParam("Id", e.id), DBParam("N", QString::fromUtf8(e.name)), DBParam("I", QString::fromUtf8(e.idCode))});
            exec("insert into empjoin(EmpId, Code, BankId, DutyDeptId, DutyName, EmployType, Joindate) "
                 "values(:Id, :C, :B, 1, '职员', '正式', :J)",
                 {DBParam("Id", e.id), DBParam("C", QString::fromUtf8(e.code)), DBParam("B", QString::fromUtf8(e.bankId)),
                  DBParam("J", QDateTime(QDate(2020, 1, 1), QTime(0, 0)))});
        }
    }
    TgzAccountSet accounts;
    s.account.AcountName = name;
    if (!accounts.SaveAccount(s.account))
        throw EError("account not saved");
    TgzAccountfieldsSet fields;
    QHash<QString, QString> fieldOf;
    const QString net = labels.at(5);
    const QString formula = QStringLiteral("%1-%2-%3-%4-%5").arg(labels.at(0), labels.at(1), labels.at(2), labels.at(3), labels.at(4));
    for (int i = 0; i < labels.size(); ++i) {
        RgzAccountfield f;
        f.AcountId = s.account.Id;
        f.FieldLabel = labels.at(i);
        f.FieldFormula = i == 5 ? formula : QString();
        f.Xiaoshu = i == 4 ? 0 : 2;
        if (!fields.SaveField(f))
            throw EError("item not saved");
        fieldOf.insert(f.FieldLabel, f.FieldName);
    }
    for (const Emp &e : Emps())
        exec("insert into gz_accountemp(EmpId, AccountId, LowIncomeLastYear) values(:E, :A, :L)",
             {DBParam("E", e.id), DBParam("A", s.account.Id), DBParam("L", false)});
    s.month.YearX = 2024;
    s.month.MonthX = 3;
    s.month.Title = QStringLiteral("2024年3月");
    TgzMonthSet::CreateMonth(s.month);
    TgzAccountableSet set(s.account);
    set.OpenRows(s.month, QString(), false);
    for (int r = 0; r < set.RecordCount(); ++r) {
        const int empId = set.DataSet()->Value(r, set.FieldByName("EmpId")).toInt();
        const Emp &e = Emps().at(empId - 1);
        set.SetValue(r, fieldOf.value(labels.at(0)), e.income);
        set.SetValue(r, fieldOf.value(labels.at(1)), e.pension);
        set.SetValue(r, fieldOf.value(labels.at(2)), 100.0);
        set.SetValue(r, fieldOf.value(labels.at(3)), 20.5);
        set.SetValue(r, fieldOf.value(labels.at(4)), 960.0);
    }
    set.SaveValues();
    return s;
}

inline const QStringList kStaffLabels{"本期收入", "养老金", "医保金", "失业金", "公积金", "实发薪资"};

} // namespace GzExportFixture
