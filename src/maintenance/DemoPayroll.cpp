/*
 * Builds the demo company's payroll. It saves two salary account sets from the item tables below
 * and assigns each employee read from the database to one of them, or to none. It stores each
 * set's payroll parameters, then writes the months oldest first. For each month it writes a sheet,
 * every paid employee's month row and raw inputs, and lets TgzAccountableSet calculate and save
 * the formulas. Oldest first matters: each January step reads the previous year's saved rows, and
 * the cumulative items build on earlier months.
 */
#include "maintenance/DemoPayroll.h"

#include "maintenance/DemoBuilder.h"
#include "payroll/GzDbs.h"
#include "payroll/GzExportProfiles.h"
#include "payroll/GzParams.h"

namespace DemoCompany::detail {

namespace {

// One salary item as saveAccount saves it. An empty formula makes it an input column, whose id
// joins TSet::inputIds. decimals becomes Xiaoshu, and type 1 (text) items are kept off the
// payslips.
struct ItemDef {
    const char *label;
    const char *formula;
    int decimals;
    int type;   // 0 number, 1 text
};

// Thirteen inputs, then twenty-four formulas in calculation order.  The
// insurance and housing fund take the contribution base within the limits
// of the account set's parameters; the income tax is withheld by the
// cumulative method over the year (the year-to-date items carry the same
// names in both account sets, so that an employee who changes account set
// keeps his cumulative figures).  No label is part of another, so that a
// label in a formula names one item only.
const QList<ItemDef> kWorkerItems = {
    {"基本工资", "", 2, 0}, {"岗位工资", "", 2, 0}, {"技能津贴", "", 2, 0}, {"加班小时", "", 1, 0},
    {"夜班天数", "", 0, 0}, {"出勤天数", "", 1, 0}, {"高温补贴", "", 2, 0}, {"交通补助", "", 2, 0},
    {"其他扣款", "", 2, 0}, {"补发调整", "", 2, 0}, {"社保基数", "", 2, 0}, {"备注", "", 0, 1},
    {"专项附加扣除", "", 2, 0},
    {"岗位系数", "iif([Duty]='车间主任', 1.5, iif([Duty]='班长', 1.2, 1))", 2, 0},
    {"岗位津贴", "round(岗位工资*岗位系数, 2)", 2, 0},
    {"工龄工资", "iif([AgeOfWork]>=10, [AgeOfWork]*20+100, [AgeOfWork]*20)", 2, 0},
    {"计件工资", "[Jijian]", 2, 0},
    {"缺勤扣款", "round(基本工资/21.75*iif(出勤天数<21.75, 21.75-出勤天数, 0), 2)", 2, 0},
    {"加班工资", "round(基本工资/21.75/8*1.5*加班小时, 2)", 2, 0},
    {"夜班津贴", "夜班天数*30", 2, 0},
    {"应发工资", "基本工资+岗位津贴+技能津贴+工龄工资+计件工资+加班工资+夜班津贴+高温补贴+交通补助-缺勤扣款+补发调整", 2, 0},
    {"缴费工资", "min(max(社保基数, [参数:社保基数下限]), [参数:社保基数上限])", 2, 0},
    {"养老保险", "round(缴费工资*[参数:养老个人比例]%, 2)", 2, 0},
    {"医疗保险", "round(缴费工资*[参数:医疗个人比例]%, 2)+3", 2, 0},
    {"失业保险", "round(缴费工资*[参数:失业个人比例]%, 2)", 2, 0},
    {"住房公积金", "round(缴费工资*[参数:公积金比例]%, 0)", 0, 0},
    {"个人缴费", "养老保险+医疗保险+失业保险+住房公积金", 2, 0},
    {"本期收入", "应发工资", 2, 0},
    {"本期扣除", "个人缴费+专项附加扣除", 2, 0},
    {"累计收入", "[累计:本期收入]+本期收入", 2, 0},
    {"累计扣除", "[累计:本期扣除]+本期扣除", 2, 0},
    {"累计减除费用", "iif([上年六万以下]=1, max(60000, [参数:减除费用]*[任职月数]), [参数:减除费用]*[任职月数])", 2, 0},
    {"累计应纳税所得额", "max(累计收入-累计扣除-累计减除费用, 0)", 2, 0},
    {"个人所得税", "max(个税累计(累计应纳税所得额)-[累计:个人所得税], 0)", 2, 0},
    {"扣款合计", "个人缴费+个人所得税+其他扣款", 2, 0},
    {"实发工资", "应发工资-扣款合计", 2, 0},
    {"发放标记", "iif(实发工资>=8000, '高', '普通') & '-' & [EmployType]", 0, 1},
};

// Has the same shape as kWorkerItems, with thirteen inputs in the order staffInputs yields them.
// The tax and deduction items repeat the worker labels, while gross and net pay have their own
// labels; saveAccount matches those two labels by name to set IsTotal and netId.
const QList<ItemDef> kStaffItems = {
    {"基本薪资", "", 2, 0}, {"职务津贴", "", 2, 0}, {"绩效基数", "", 2, 0}, {"考核系数", "", 2, 0},
    {"通讯补贴", "", 2, 0}, {"餐费补贴", "", 2, 0}, {"事假天数", "", 1, 0}, {"病假天数", "", 1, 0},
    {"其他应扣", "", 2, 0}, {"补扣调整", "", 2, 0}, {"缴费基数", "", 2, 0}, {"说明", "", 0, 1},
    {"专项附加扣除", "", 2, 0},
    {"职级系数", "iif([Duty]='总经理', 2, iif([Duty]='经理', 1.6, iif([Duty]='主任' or [Duty]='科长', 1.3, 1)))", 2, 0},
    {"职务工资", "round(职务津贴*职级系数, 2)", 2, 0},
    {"绩效工资", "round(绩效基数*考核系数, 2)", 2, 0},
    {"司龄津贴", "iif([AgeOfWork]>20, 600, [AgeOfWork]*30)", 2, 0},
    {"事假扣款", "round(基本薪资/21.75*事假天数, 2)", 2, 0},
    {"病假扣款", "round(基本薪资/21.75*病假天数*40%, 2)", 2, 0},
    {"补贴合计", "通讯补贴+餐费补贴+[Jijian]", 2, 0},
    {"应发薪资", "基本薪资+职务工资+绩效工资+司龄津贴+补贴合计-事假扣款-病假扣款+补扣调整", 2, 0},
    {"核定基数", "min(max(缴费基数, [参数:社保基数下限]), [参数:社保基数上限])", 2, 0},
    {"养老金", "round(核定基数*[参数:养老个人比例]%, 2)", 2, 0},
    {"医保金", "round(核定基数*[参数:医疗个人比例]%, 2)+3", 2, 0},
    {"失业金", "round(核定基数*[参数:失业个人比例]%, 2)", 2, 0},
    {"公积金", "round(核定基数*[参数:公积金比例]%, 0)", 0, 0},
    {"社保合计", "养老金+医保金+失业金+公积金", 2, 0},
    {"本期收入", "应发薪资", 2, 0},
    {"本期扣除", "社保合计+专项附加扣除", 2, 0},
    {"累计收入", "[累计:本期收入]+本期收入", 2, 0},
    {"累计扣除", "[累计:本期扣除]+本期扣除", 2, 0},
    {"累计减除费用", "iif([上年六万以下]=1, max(60000, [参数:减除费用]*[任职月数]), [参数:减除费用]*[任职月数])", 2, 0},
    {"累计应纳税所得额", "max(累计收入-累计扣除-累计减除费用, 0)", 2, 0},
    {"个人所得税", "max(个税累计(累计应纳税所得额)-[累计:个人所得税], 0)", 2, 0},
    {"应扣合计", "社保合计+个人所得税+其他应扣", 2, 0},
    {"实发薪资", "应发薪资-应扣合计", 2, 0},
    {"薪资档次", "iif(实发薪资>=15000, 'A', iif(实发薪资>=8000, 'B', 'C')) & '/' & [EmployType]", 0, 1},
};

// The parameters of an account set from January of `year` on; the limits of
// the contribution base rise from July of `raisedYear`.
void saveParams(int accountId, int year, int raisedYear, double housingFundPercent)
{
    TgzParamSet params;
    // Each value carries its own validity start (year and month). A failed save throws EError,
    // which ends the whole payroll generation.
    auto save = [&](const char *name, double value, int from, int month) {
        RgzParam p;
        p.AcountId = accountId;
        p.ParamName = U(name);
        p.ParamValue = value;
        p.ValidYear = from;
        p.ValidMonth = month;
        if (!params.SaveParam(p))
            throw EError(QStringLiteral("演示数据的工资参数 %1 没有保存.").arg(p.ParamName));
    };
    save("社保基数上限", 34188, year, 1);
    save("社保基数下限", 6520, year, 1);
    // The raised limits are written only when raisedYear is not before year. In WritePayroll's
    // calls `year` is at most today's year minus one, which is what raisedYear is, so the July
    // rise is always written there.
    if (raisedYear >= year) {
        save("社保基数上限", 36549, raisedYear, 7);
        save("社保基数下限", 7310, raisedYear, 7);
    }
    save("养老个人比例", 8, year, 1);
    save("医疗个人比例", 2, year, 1);
    save("失业个人比例", 0.5, year, 1);
    // Only the housing fund rate differs between the sets: WritePayroll passes 7 for the workers
    // and 12 for the staff.
    save("公积金比例", housingFundPercent, year, 1);
    save("减除费用", 5000, year, 1);
}

// The monthly special additional deductions an employee declared (children's
// education, housing loan or rent, elderly parents): the same every month.
double specialDeductions(int empId)
{
    static const double amounts[] = {0, 2000, 0, 1500, 3000, 1000, 0, 2500};
    // The index is (empId*5+3)%8, which spreads the ids over the eight amounts. For example, id 1
    // gives 8%8 = 0, an amount of 0, and id 2 gives 13%8 = 5, an amount of 1000.
    return amounts[(empId * 5 + 3) % 8];
}

// One employee as the payroll needs him. join and left come from the hire and leaving dates, and
// account holds the chosen account set's id.
struct TEmp {
    int id = 0;
    QVariant deptId;
    QString duty;
    QString employType;
    QDate join;
    QDate left;      // invalid: in service
    int account = 0; // 0: none
};

// Accepts the date column in whatever form the driver returns it. Null gives an invalid QDate, a
// QDateTime or QDate is used directly, and anything else is parsed as text by TDialect.
QDate dateOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return TDialect::parseDateTime(v.toString()).date();
}

// Draws whole cents. For example, money(r, 2200, 3600) is between(220000, 360000)/100.0, so
// amounts keep two decimals.
double money(TRandom &r, int from, int to) { return r.between(from * 100, to * 100) / 100.0; }

// Multi-row inserts, a few hundred values per statement.
void insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    // Keeps each statement near 300 bound values: 2 columns allow 150 rows per statement and 15
    // columns allow 20. qMax keeps at least one row per statement when there are more than 300
    // columns.
    const int perStatement = qMax(1, 300 / int(columns.size()));
    // An empty row list runs no statement at all.
    for (int start = 0; start < rows.size(); start += perStatement) {
        QStringList tuples;
        TDBParameters params;
        for (int i = start; i < qMin(int(rows.size()), start + perStatement); ++i) {
            QStringList marks;
            for (const QVariant &v : rows.at(i)) {
                // Names run p0, p1, … across the whole statement, so every value in every tuple
                // gets its own placeholder.
                const QString name = QStringLiteral("p%1").arg(params.size());
                marks << QLatin1Char(':') + name;
                params << DBParam(name, v);
            }
            tuples << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        gDatabase->ExecSQL(QStringLiteral("insert into %1(%2) values %3")
                               .arg(table, columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
                           params);
    }
}

struct TSet {
    RgzAccount account;
    QList<int> inputIds;   // the inputs, in order
    int netId = 0;         // the net pay item
};

// Saves the account set first so that its Id exists, then one field per ItemDef in table order.
// Formula-less items become inputIds in that same order, which is the order the columns are
// written in later. The net pay item's id is kept so the calculated result can be read.
TSet saveAccount(const QString &name, const QString &notes, const QList<ItemDef> &items)
{
    TSet s;
    s.account.AcountName = name;
    s.account.AcountNotes = notes;
    s.account.Architect = QStringLiteral("sa");
    TgzAccountSet accounts;
    if (!accounts.SaveAccount(s.account))
        throw EError(QStringLiteral("演示数据的工资账套 %1 没有保存.").arg(name));
    TgzAccountfieldsSet fields;
    fields.OpenByAccount(s.account.Id);
    for (const ItemDef &d : items) {
        RgzAccountfield f;
        f.AcountId = s.account.Id;
        f.FieldLabel = U(d.label);
        f.FieldFormula = U(d.formula);
        f.Xiaoshu = d.decimals;
        f.FieldType = d.type;
        // Only the gross pay item of either set is marked as the total.
        f.IsTotal = f.FieldLabel == U("应发工资") || f.FieldLabel == U("应发薪资");
        // The payroll office's own markers stay off the payslips.
        f.OnPayslip = f.FieldType != 1;
        if (!fields.SaveField(f))
            throw EError(QStringLiteral("演示数据的工资项目 %1 没有保存.").arg(f.FieldLabel));
        // An item counts as an input exactly when its formula is empty; the text remark item is an
        // input too.
        if (f.FieldFormula.isEmpty())
            s.inputIds << f.Id;
        if (f.FieldLabel == U("实发工资") || f.FieldLabel == U("实发薪资"))
            s.netId = f.Id;
    }
    return s;
}

// The month's inputs of one employee, in the order of the account set's inputs.
QVariantList workerInputs(TRandom &r, const TEmp &e, const QDate &month)
{
    // Only June to September inclusive get the 150 allowance; in other months that input stays
    // null.
    const bool summer = month.month() >= 6 && month.month() <= 9;
    QVariantList v;
    // The values must match kWorkerItems' thirteen inputs one for one, because they are written
    // under the inputIds columns in order. QVariant() leaves an input null rather than zero.
    // Attendance is 21.75 or between(30, 43)/2.0, which is 15.0 to 21.5 days in half-day steps.
    v << money(r, 2200, 3600)
      << money(r, 300, 1200)
      << (r.percent(30) ? QVariant() : QVariant(double(r.between(1, 8) * 100)))
      << (r.percent(40) ? 0.0 : r.between(0, 120) / 2.0)
      << double(r.between(0, 12))
      << (r.percent(80) ? 21.75 : r.between(30, 43) / 2.0)
      << (summer ? QVariant(150.0) : QVariant())
      << double(r.between(1, 6) * 50)
      << (r.percent(85) ? QVariant() : QVariant(money(r, 10, 200)))
      << (r.percent(90) ? QVariant() : QVariant(money(r, -300, 500)))   // back pay, or a deduction
      << money(r, 3957, 8000)
      << (r.percent(95) ? QVariant() : QVariant(U(e.duty == U("班长") ? "班组先进" : "含上月补发")))
      << specialDeductions(e.id);
    return v;
}

// The month is ignored: staff inputs have no seasonal items.
QVariantList staffInputs(TRandom &r, const TEmp &e, const QDate &)
{
    QVariantList v;
    // The order must follow kStaffItems' inputs. The assessment factor is between(70, 130)/100.0,
    // that is 0.70 to 1.30.
    v << money(r, 3500, 9000)
      << double(r.between(2, 30) * 100)
      << double(r.between(10, 40) * 100)
      << r.between(70, 130) / 100.0
      << double(r.between(1, 4) * 50)
      << 300.0
      << (r.percent(85) ? 0.0 : r.between(1, 6) / 2.0)
      << (r.percent(92) ? 0.0 : r.between(1, 10) / 2.0)
      << (r.percent(90) ? QVariant() : QVariant(money(r, 10, 300)))
      << (r.percent(92) ? QVariant() : QVariant(money(r, -500, 800)))
      << money(r, 4500, 20000)
      << (r.percent(96) ? QVariant() : QVariant(U("O'Neil 项目奖已含")))
      << specialDeductions(e.id);
    return v;
}

} // namespace

PayrollSummary WritePayroll(quint32 seed, const QDate &today)
{
    PayrollSummary s;
    // Everything in this function draws from this one generator, so the order of the draws below
    // determines the data.
    TRandom r(seed ^ 0x5A1A2Cu);
    const TSet workers = saveAccount(U("生产人员"), U("车间、质检和物流的员工: 计件、加班和夜班"), kWorkerItems);
    const TSet staff = saveAccount(U("管理人员"), U("职能、技术和营销部门的员工: 职级和绩效"), kStaffItems);
    s.accountSets = 2;
    // This counts the table entries of both sets, 37 each.
    s.items = int(kWorkerItems.size() + kStaffItems.size());
    // The bank file and the tax declaration, whose item columns name the
    // labels of both account sets.
    GzExportProfiles::EnsureShipped();

    // Shop floor posts go to the first set, the others to the second; a few
    // employees are left without (they get no salary rows).
    QSet<QString> floor{U("班长"), U("车间主任")};
    // The posts of the production, quality and logistics kinds are also shop floor posts, besides
    // the two head posts.
    for (Kind kind : {Production, Quality, Logistics}) {
        for (const W &w : PostsOf(kind))
            floor.insert(U(w.text));
    }
    QList<TEmp> emps;
    {
        // The inner join skips employees without an empjoin row. The left join leaves Disdate null
        // for those who have not left.
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select e.Id, ej.DutyDeptId, ej.DutyName, ej.EmployType, ej.Joindate, jo.Disdate from employee e "
                           "join empjoin ej on ej.EmpId=e.Id left join empjout jo on jo.Id=e.JoutId order by e.Id"),
            {});
        while (q.next()) {
            TEmp e;
            e.id = q.value(0).toInt();
            e.deptId = q.value(1);
            e.duty = q.value(2).toString();
            e.employType = q.value(3).toString();
            e.join = dateOf(q.value(4));
            e.left = dateOf(q.value(5));
            emps << e;
        }
        // Finishes the query before the inserts that follow.
        q.finish();
    }
    QList<QVariantList> assignments;
    for (TEmp &e : emps) {
        // When r.percent(3) holds, the employee keeps account 0. He is still inserted, with a null
        // AccountId, and paidIn never pays him.
        if (!r.percent(3))
            e.account = floor.contains(e.duty) ? workers.account.Id : staff.account.Id;
        assignments << QVariantList{e.id, e.account ? QVariant(e.account) : QVariant()};
        if (e.account)
            ++s.assignments;
    }
    insertRows(QStringLiteral("gz_accountemp"), {"EmpId", "AccountId"}, assignments);

    // The months before this one, as many as the company's size allows.
    const QDate thisMonth(today.year(), today.month(), 1);
    // An employee is paid in a month when he has an account set and his service overlaps that
    // month: he joined by its last day and did not leave before its first. Someone who left on the
    // month's first day is still paid for that month.
    auto paidIn = [](const TEmp &e, const QDate &first) {
        const QDate last = first.addMonths(1).addDays(-1);
        return e.account && e.join.isValid() && e.join <= last && (!e.left.isValid() || e.left >= first);
    };
    int recent = 0;
    for (const TEmp &e : std::as_const(emps))
        recent += paidIn(e, thisMonth.addMonths(-1)) ? 1 : 0;
    // Keeps employee-months near kMaxEmployeeMonths, using last month's headcount. With 400 paid
    // employees, 8000/400 gives 20 months; with 100 it is min(24, 80) = 24. If nobody was paid,
    // months is 0 and no months or parameters are written.
    const int months = recent == 0 ? 0 : qMin(kPayrollMonths, kMaxEmployeeMonths / recent);
    if (months > 0) {
        // Parameters start in January of the year before the first sheet, so every sheet month
        // lies inside them.
        const int since = thisMonth.addMonths(-months).year() - 1;
        saveParams(workers.account.Id, since, today.year() - 1, 7);
        saveParams(staff.account.Id, since, today.year() - 1, 12);
    }

    // Taking the next key minus one lets the pre-increments below hand the first row exactly the
    // next key.
    int monthId = NextKey(QStringLiteral("gz_month")) - 1;
    int monthempId = NextKey(QStringLiteral("gz_monthemp")) - 1;
    // Each account set keeps its own row table with its own key sequence, indexed 0 for workers
    // and 1 for staff.
    int rowId[2] = {NextKey(workers.account.Acountable) - 1, NextKey(staff.account.Acountable) - 1};
    // k counts down, so the oldest month is written first and k == 1 is last month.
    for (int k = months; k >= 1; --k) {
        const QDate first = thisMonth.addMonths(-k);
        // This runs before January's rows are calculated. The flag depends on the previous year's
        // rows, which earlier iterations (or no iterations) have saved: twelve month rows whose
        // MonthTotal sums to at most 60000.
        if (first.month() == 1) {
            // A new year: who earned no more than 60,000 here in the whole
            // year before has his 60,000 deducted from January on.
            gDatabase->ExecSQL(QStringLiteral("update gz_accountemp set LowIncomeLastYear=:No"),
                               {DBParam(QStringLiteral("No"), false)});
            gDatabase->ExecSQL(QStringLiteral("update gz_accountemp set LowIncomeLastYear=:Yes where EmpId in ("
                                              "select me.EmpId from gz_monthemp me, gz_month m where me.MonthId=m.Id "
                                              "and m.YearX=:Year group by me.EmpId having count(*)=12 and "
                                              "sum(me.MonthTotal)<=60000)"),
                               {DBParam(QStringLiteral("Yes"), true), DBParam(QStringLiteral("Year"), first.year() - 1)});
        }
        RGzMonth m;
        m.Id = ++monthId;
        m.YearX = first.year();
        m.MonthX = first.month();
        // Made early the next month; checked and, but for the last two,
        // locked (once saved).
        const QDateTime billTime(first.addMonths(1).addDays(4), QTime(9, 30));
        gDatabase->ExecSQL(QStringLiteral("insert into gz_month(Id, YearX, MonthX, Title, DeptId, Billman, BillTime, Checkman, "
                                          "CheckTime, Locked) values(:Id, :YearX, :MonthX, :Title, null, :Billman, :BillTime, "
                                          ":Checkman, :CheckTime, 0)"),
                           {DBParam(QStringLiteral("Id"), m.Id), DBParam(QStringLiteral("YearX"), m.YearX),
                            DBParam(QStringLiteral("MonthX"), m.MonthX),
                            DBParam(QStringLiteral("Title"), QStringLiteral("%1年%2月工资表").arg(m.YearX).arg(m.MonthX)),
                            DBParam(QStringLiteral("Billman"), QStringLiteral("sa")),
                            DBParam(QStringLiteral("BillTime"), billTime),
                            DBParam(QStringLiteral("Checkman"), k > 1 ? QVariant(QStringLiteral("sa")) : QVariant()),
                            DBParam(QStringLiteral("CheckTime"), k > 1 ? QVariant(billTime.addDays(2)) : QVariant())});
        ++s.months;
        QList<QVariantList> monthemps;
        QList<QVariantList> rows[2];
        for (const TEmp &e : std::as_const(emps)) {
            if (!paidIn(e, first))
                continue;
            const bool isWorker = e.account == workers.account.Id;
            // The piece-rate amount goes to the month row's Jijian column, which the formulas read
            // as [Jijian]. Workshop heads and about 40 percent of the other workers get none, and
            // staff always get none.
            const QVariant jijian = isWorker && e.duty != U("车间主任") && r.percent(60)
                ? QVariant(money(r, 200, 3000)) : QVariant();
            // The month row keeps the employee's department, post and type as they are now, so the
            // [Duty] and [EmployType] formulas see these values.
            monthemps << QVariantList{++monthempId, m.Id, e.id, e.deptId, e.duty, e.employType,
                                      QDateTime(e.join, QTime(0, 0)), jijian};
            // monthempId was already incremented on the line above, so this row points to the
            // month row just built.
            QVariantList row{++rowId[isWorker ? 0 : 1], monthempId};
            row << (isWorker ? workerInputs(r, e, first) : staffInputs(r, e, first));
            rows[isWorker ? 0 : 1] << row;
        }
        // The month rows are inserted before the account rows, so that each MonthempId points at a
        // row that exists.
        insertRows(QStringLiteral("gz_monthemp"),
                   {"Id", "MonthId", "EmpId", "EmpDeptId", "EmpDuty", "EmployType", "Joindate", "Jijian"}, monthemps);
        s.salaryRows += int(monthemps.size());
        const TSet *sets[2] = {&workers, &staff};
        for (int i = 0; i < 2; ++i) {
            // The column list is Id, MonthempId, then f<id> for each input in inputIds order,
            // matching how the rows were built.
            QStringList columns{"Id", "MonthempId"};
            for (int id : sets[i]->inputIds)
                columns << QStringLiteral("f%1").arg(id);
            insertRows(sets[i]->account.Acountable, columns, rows[i]);
            // Worked out and saved as the salary window does; the net pay
            // is the net item.
            TgzAccountableSet sheet(sets[i]->account);
            sheet.OpenRows(m, QString(), false);
            // The calculated value of an item is read from the column named f<id>c.
            const QString net = QStringLiteral("f%1c").arg(sets[i]->netId);
            TField *netField = sheet.FieldByName(net);
            TDataSet *ds = sheet.DataSet();
            ds->DisableControls();
            // Copies each row's calculated net pay into MonthPayment before the values are saved.
            for (int row = 0; row < ds->RecordCount(); ++row) {
                ds->SetRecNo(row);
                ds->Edit();
                sheet.FieldByName(QStringLiteral("MonthPayment"))->SetValue(ds->Value(row, netField));
                ds->Post();
            }
            ds->EnableControls();
            sheet.SaveValues();
        }
        // The two most recent sheets stay unlocked.
        if (k > 2)
            gDatabase->ExecSQL(QStringLiteral("update gz_month set Locked=:Locked where Id=:Id"),
                               {DBParam(QStringLiteral("Locked"), true), DBParam(QStringLiteral("Id"), m.Id)});
    }
    return s;
}

} // namespace DemoCompany::detail
