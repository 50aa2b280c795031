/*
 * Builds a payroll database for tests from a fixed item list and a seeded random generator. Build
 * saves one account set and the items of Items() through the data classes, then inserts one month.
 * Inside one transaction it streams random employee, join, month-employee and salary rows through
 * four BulkInsert buffers. Built hands back the account, month and item ids, so callers can find
 * the salary table and its f<Id> columns. BulkInsert turns buffered rows into multi-row inserts
 * with numbered named parameters, and the same seed gives the same sheet.
 */
#pragma once
// A salary sheet of one account set with 30 items (12 inputs, 18 formulas in
// chains up to eight deep, using per cent, iif on the duty, seniority, the
// piece-rate wage, rounding and negative inputs) and N employees with random
// values.  No label contains an earlier one.  Shared by the payroll tests and the calculation benchmark.

#include "data/DataClass.h"
#include "data/Errors.h"
#include "payroll/GzDbs.h"

#include <QRandomGenerator>

namespace GzFixture {

// Result of Build: itemIds and calculated run parallel to Items(), one entry per saved item.
struct Built {
    RgzAccount account;
    RGzMonth month;
    QList<int> itemIds;        // in calculation order
    // True where the item was saved with a nonempty formula, so the first 12 entries, the inputs,
    // are false.
    QList<bool> calculated;
};

// decimals is saved as Xiaoshu and type as FieldType.
struct ItemDef {
    const char *label;
    const char *formula;
    int decimals;
    int type;
};

inline const QList<ItemDef> &Items()
{
    // A function-local static, built once on first call and shared by every caller. The order
    // matters: Build takes the first 12 item ids as the input columns of the salary table, and
    // each formula names only labels listed before it.
    static const QList<ItemDef> items = {
        {"基本", "", 2, 0}, {"岗位", "", 2, 0}, {"技能", "", 2, 0}, {"加班", "", 0, 0},
        {"夜班", "", 0, 0}, {"补贴", "", 2, 0}, {"交通", "", 2, 0}, {"餐补", "", 2, 0},
        {"扣款", "", 2, 0}, {"罚款", "", 2, 0}, {"社保基数", "", 2, 0}, {"备注", "", 0, 1},
        {"岗贴", "iif([Duty]='经理', 岗位*1.5, iif([Duty]='组长', 岗位*1.2, 岗位))", 2, 0},
        {"工龄工资", "[AgeOfWork]*15 + iif([AgeOfWork]>10, 100, 0)", 2, 0},
        {"计件工资", "[Jijian]*1", 2, 0},
        {"超时工资", "round(加班*基本/21.75/8*1.5, 2)", 2, 0},
        {"应发一", "基本+岗贴+技能+工龄工资+计件工资+超时工资", 2, 0},
        {"夜间津贴", "nz(夜班*300/加班, 0)/10", 1, 0},
        {"津贴合计", "补贴+交通+餐补+夜间津贴", 2, 0},
        {"应发合计", "应发一+津贴合计", 2, 0},
        {"养老", "社保基数*8%", 2, 0},
        {"医疗", "社保基数*2%+3", 2, 0},
        {"失业", "社保基数*0.5%", 2, 0},
        {"公积金", "round(社保基数*12%, 0)", 0, 0},
        {"个人扣除", "养老+医疗+失业+公积金", 2, 0},
        {"应税", "应发合计-个人扣除-5000", 2, 0},
        {"个税", "iif(应税<=0, 0, iif(应税<=3000, 应税*3%, iif(应税<=12000, 应税*10%-210, 应税*20%-1410)))", 2, 0},
        {"扣减合计", "扣款-罚款", 2, 0},
        {"实发", "应发合计-个人扣除-个税-扣减合计", 2, 0},
        {"标记", "iif(实发 > 8000, '高', '普通') & '-' & [EmployType]", 0, 1},
    };
    return items;
}

// Multi-row inserts of `columns` values per row, 100 rows per statement.
class BulkInsert {
public:
    BulkInsert(const QString &table, const QStringList &columns) : m_table(table), m_columns(columns) {}
    // Sends whatever is still buffered. noexcept(false) lets an error from that insert leave the
    // destructor instead of terminating the program outright.
    ~BulkInsert() noexcept(false) { flush(); }
    void add(const QVariantList &values)
    {
        m_rows << values;
        // At 100 buffered rows the batch goes out, so one statement carries at most 100 times the
        // column count of parameters.
        if (m_rows.size() >= 100)
            flush();
    }
    void flush()
    {
        if (m_rows.isEmpty())
            return;
        QStringList tuples;
        TDBParameters params;
        for (const QVariantList &row : std::as_const(m_rows)) {
            QStringList marks;
            for (const QVariant &v : row) {
                // Parameter names count across the whole batch: with two columns, row 1 gets
                // :p0,:p1 and row 2 gets :p2,:p3, so no name repeats within one statement.
                const QString name = QStringLiteral("p%1").arg(params.size());
                marks << QLatin1Char(':') + name;
                params << DBParam(name, v);
            }
            tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // Table and column names are pasted into the SQL text, and only the values travel as
        // parameters, for example insert into t(a,b) values (:p0,:p1),(:p2,:p3).
        gDatabase->Execute(QStringLiteral("insert into %1(%2) values %3")
                               .arg(m_table, m_columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
                           params);
        // Cleared only after Execute returns; if it throws, the rows stay buffered.
        m_rows.clear();
    }

private:
    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

// Whole cents from 0 to maxYuan: bounded(n) lies in [0, n), so maxYuan 300 gives 0 to 30000 cents,
// that is 0.00 to 300.00.
inline double money(QRandomGenerator &rng, int maxYuan) { return rng.bounded(maxYuan * 100 + 1) / 100.0; }

// The account set with its items (saved through the data classes), one
// sheet and `rows` employees with random values, written in one transaction.
inline Built Build(int rows, quint32 seed, bool withDepartment = true)
{
    Built b;
    // Every join row below points at DutyDeptId 1, so a caller passing false must already have
    // that department.
    if (withDepartment)
        gDatabase->Execute("insert into department(Id, Code, Name) values(1, '01', '生产部')");
    TgzAccountSet accounts;
    b.account.AcountName = QStringLiteral("工人");
    // b.account.Id and b.account.Acountable are read after this save, for item ownership and as
    // the salary table name.
    if (!accounts.SaveAccount(b.account))
        throw EError("account not saved");
    TgzAccountfieldsSet fields;
    for (const ItemDef &d : Items()) {
        RgzAccountfield f;
        f.AcountId = b.account.Id;
        f.FieldLabel = QString::fromUtf8(d.label);
        f.FieldFormula = QString::fromUtf8(d.formula);
        f.Xiaoshu = d.decimals;
        f.FieldType = d.type;
        // Only 应发合计 is flagged as the total item.
        f.IsTotal = f.FieldLabel == QStringLiteral("应发合计");
        if (!fields.SaveField(f))
            throw EError("item not saved");
        // f.Id is read after SaveField; it names the salary column f<Id>.
        b.itemIds << f.Id;
        b.calculated << !f.FieldFormula.isEmpty();
    }
    gDatabase->Execute("insert into gz_month(Id, YearX, MonthX, Title, Locked) values(1, 2024, 6, '六月', 0)");
    b.month.Id = 1;
    b.month.YearX = 2024;
    b.month.MonthX = 6;

    QRandomGenerator rng(seed);
    // Picked uniformly, so 工人 comes up twice as often. The quote in O'Brien reaches the string
    // comparison of the iif on [Duty].
    const QStringList duties{"经理", "组长", "工人", "工人", "O'Brien"};
    QStringList salaryColumns{"Id", "MonthempId"};
    // Only the 12 input items get columns here; the formula items are left to the calculation.
    for (int k = 0; k < 12; ++k)
        salaryColumns << QStringLiteral("f%1").arg(b.itemIds.at(k));
    InTransaction([&] {
        BulkInsert employees("employee", {"Id", "Name"});
        BulkInsert joins("empjoin", {"EmpId", "Code", "DutyDeptId"});
        BulkInsert monthemps("gz_monthemp", {"Id", "MonthId", "EmpId", "EmpDeptId", "EmpDuty", "EmployType", "Joindate", "Jijian"});
        BulkInsert salary(b.account.Acountable, salaryColumns);
        for (int i = 1; i <= rows; ++i) {
            employees.add({i, QStringLiteral("员工%1").arg(i)});
            joins.add({i, QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')), 1});
            // One join in eight is null, and the rest fall on the first of a month from 1995 to
            // 2024. The rng calls run in a fixed order, so a given seed always yields the same
            // rows.
            const QVariant join = rng.bounded(8) == 0 ? QVariant()
                : QVariant(QDateTime(QDate(1995 + int(rng.bounded(30)), 1 + int(rng.bounded(12)), 1), QTime(0, 0)));
            const QVariant jijian = rng.bounded(3) == 0 ? QVariant() : QVariant(money(rng, 3000));
            monthemps.add({i, 1, i, 1, duties.at(int(rng.bounded(duties.size()))),
                           rng.bounded(2) ? QStringLiteral("正式") : QStringLiteral("临时"), join, jijian});
            // Id and MonthempId are both i, tying salary row i to gz_monthemp row i. The 12 values
            // that follow are the inputs in Items() order. A zero overtime reaches the nz around
            // 夜班*300/加班.
            QVariantList v{i, i};
            v << money(rng, 12000) + 1000 << money(rng, 2000) << money(rng, 1500)
              << (rng.bounded(3) == 0 ? 0.0 : double(rng.bounded(40)))   // overtime hours, often none
              << double(rng.bounded(10)) << money(rng, 500) << money(rng, 300) << money(rng, 400)
              << (rng.bounded(5) == 0 ? QVariant() : QVariant(money(rng, 200)))
              << -money(rng, 100)                                          // negative fines
              << money(rng, 20000) + 3000 << QVariant(QStringLiteral("第%1行").arg(i));
            salary.add(v);
        }
        // The rest in the order the keys need (destructors would run backwards).
        employees.flush();
        joins.flush();
        monthemps.flush();
        salary.flush();
    });
    return b;
}

} // namespace GzFixture
