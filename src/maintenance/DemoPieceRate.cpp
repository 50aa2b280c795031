// The demonstration company's piece-rate wages and benefits.

#include "maintenance/DemoBuilder.h"
#include "maintenance/DemoPayroll.h"

#include "data/DataClass.h"

namespace DemoCompany::detail {

namespace {

// One work step of a product; price is per piece and is copied into both the step row and every
// piece record made on that step.
struct StepDef {
    const char *code;
    const char *name;
    double price;
};
// A product with its steps and any number of (order code, customer) pairs, possibly none.
struct ProductDef {
    const char *name;
    const char *partNo;
    QList<StepDef> steps;
    QList<QPair<const char *, const char *>> orders;   // order code, customer
};

// Three products with 6, 5 and 4 steps, 15 steps in all; only the first two have orders, three
// orders in total.
const QList<ProductDef> kProducts = {
    {"男式衬衫", "CS-175/XL",
     {{"1101", "裁剪", 0.35}, {"1102", "缝领", 0.80}, {"1103", "上袖", 0.65}, {"1104", "锁眼钉扣", 0.30},
      {"1105", "整烫", 0.25}, {"1106", "包装", 0.12}},
     {{"D2024-031", "华美服饰"}, {"D2024-044", "远航商贸"}}},
    {"休闲西裤", "XK-32",
     {{"1201", "裁剪", 0.40}, {"1202", "合缝", 0.95}, {"1203", "装拉链", 0.55}, {"1204", "整烫", 0.30},
      {"1205", "包装", 0.12}},
     {{"D2024-052", "华美服饰"}}},
    {"工装夹克", "JK-L",
     {{"1301", "裁剪", 0.60}, {"1302", "缝制", 1.80}, {"1303", "上拉链", 0.70}, {"1304", "质检", 0.20}},
     {}},
};

// Each bill refers to these items by position 0 to 2, so reordering them changes which item each
// bill uses.
const QList<QPair<const char *, const char *>> kBeneItems = {
    {"春节慰问", "每人发放"}, {"高温补贴", "六至九月"}, {"中秋福利", "月饼和水果"}};

// Requires exactly one affected row; any other count throws with the SQL text, and the rest of the
// write does not run.
void insert(const QString &sql, const TDBParameters &params)
{
    if (gDatabase->ExecSQL(sql, params) != 1)
        throw EError(QStringLiteral("演示数据写入失败: ") + sql);
}

} // namespace

// Writes products, steps and orders, then piece records for the current month, then benefit items
// and three bills with their details, counting each kind in the summary. The seed is XORed with a
// fixed constant before it seeds the generator.
PieceRateSummary WritePieceRate(quint32 seed, const QDate &today)
{
    PieceRateSummary s;
    TRandom r(seed ^ 0x31C3E5u);

    // Products, steps and orders.
    int productId = NextKey(QStringLiteral("gz_factures")) - 1;
    // Each key starts one below NextKey's value, so the pre-increment before each insert gives the
    // first row exactly that value.
    int stepId = NextKey(QStringLiteral("gz_fagongxu")) - 1;
    struct Step {
        int id;
        double price;
    };
    // Collects every step of every product so that piece records can pick among all 15.
    QList<Step> steps;
    for (const ProductDef &p : kProducts) {
        ++productId;
        insert(QStringLiteral("insert into gz_factures(Id, ProductName, PartNo, Notes) values(:Id, :N, :P, :Notes)"),
               {DBParam(QStringLiteral("Id"), productId), DBParam(QStringLiteral("N"), U(p.name)),
                DBParam(QStringLiteral("P"), U(p.partNo)), DBParam(QStringLiteral("Notes"), QString())});
        ++s.products;
        for (const StepDef &d : p.steps) {
            ++stepId;
            insert(QStringLiteral("insert into gz_fagongxu(Id, FaId, Code, Name, Price, Notes) values(:Id, :F, :C, :N, :P, :Notes)"),
                   {DBParam(QStringLiteral("Id"), stepId), DBParam(QStringLiteral("F"), productId),
                    DBParam(QStringLiteral("C"), U(d.code)), DBParam(QStringLiteral("N"), U(d.name)),
                    DBParam(QStringLiteral("P"), d.price), DBParam(QStringLiteral("Notes"), QString())});
            steps << Step{stepId, d.price};
            ++s.steps;
        }
        // Order rows get no Id and are not counted in the summary.
        for (const auto &[code, customer] : p.orders)
            insert(QStringLiteral("insert into gz_touchans(ProductId, OrderCode, OrderCompany) values(:P, :C, :O)"),
                   {DBParam(QStringLiteral("P"), productId), DBParam(QStringLiteral("C"), U(code)),
                    DBParam(QStringLiteral("O"), U(customer))});
    }

    // The shop floor in service (the first account set's employees), at
    // most forty, record every working day of this month up to today.
    QList<int> workers;
    {
        // Workers are employees still in service (null JoutId) in the account set with the lowest
        // Id; ordering by Id fixes which forty are kept.
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select e.Id from employee e join gz_accountemp a on a.EmpId=e.Id where e.JoutId is null and "
                           "a.AccountId=(select min(Id) from gz_account) order by e.Id"),
            {});
        while (q.next() && workers.size() < 40)
            workers << q.value(0).toInt();
        // Releases the query before the piece-record inserts start.
        q.finish();
    }
    int recordId = NextKey(QStringLiteral("gz_jijians")) - 1;
    // Runs from the first of today's month through today inclusive; on the 1st it covers only that
    // day.
    for (QDate day(today.year(), today.month(), 1); day <= today; day = day.addDays(1)) {
        if (day.dayOfWeek() == Qt::Sunday)
            continue;
        for (int emp : std::as_const(workers)) {
            // Each worker-day has an 8% chance of no record, otherwise a 40% chance of two; for
            // example, 40 workers over 25 days give about 1000 × 0.92 × 1.4 ≈ 1288 records.
            if (r.percent(8))
                continue;   // a day off
            const int count = r.percent(40) ? 2 : 1;
            for (int i = 0; i < count; ++i) {
                // The step is chosen from every product's steps, and its price is stored with the
                // record.
                const Step &st = steps.at(r.between(0, int(steps.size()) - 1));
                insert(QStringLiteral("insert into gz_jijians(Id, BizDate, EmpId, GongxuId, BizQty, Price, Notes) "
                                      "values(:Id, :D, :E, :G, :Q, :P, :N)"),
                       {DBParam(QStringLiteral("Id"), ++recordId), DBParam(QStringLiteral("D"), QDateTime(day, QTime(0, 0))),
                        DBParam(QStringLiteral("E"), emp), DBParam(QStringLiteral("G"), st.id),
                        DBParam(QStringLiteral("Q"), r.between(20, 240)), DBParam(QStringLiteral("P"), st.price),
                        DBParam(QStringLiteral("N"), QString())});
                ++s.records;
            }
        }
    }

    // Benefit items and three bills: the spring festival for everyone in
    // service (checked), the summer allowance for the shop floor, the
    // mid-autumn gifts for the women.
    int itemId = NextKey(QStringLiteral("beneitems")) - 1;
    // Bills add their item offset to this id to reference the benefit items just inserted.
    const int firstItem = itemId + 1;
    for (const auto &[name, note] : kBeneItems) {
        insert(QStringLiteral("insert into beneitems(Id, Name, Note) values(:Id, :N, :Note)"),
               {DBParam(QStringLiteral("Id"), ++itemId), DBParam(QStringLiteral("N"), U(name)),
                DBParam(QStringLiteral("Note"), U(note))});
        ++s.items;
    }
    struct Emp {
        int id;
        QVariant dept;
        QString sex;
    };
    // Dept is kept as a QVariant so the detail row receives DutyDeptId exactly as read, null
    // included.
    QList<Emp> inService;
    {
        QSqlQuery q = gDatabase->RunQuery(QStringLiteral("select e.Id, j.DutyDeptId, e.Sex from employee e join empjoin j on "
                                                         "j.EmpId=e.Id where e.JoutId is null order by e.Id"),
                                          {});
        while (q.next())
            inService << Emp{q.value(0).toInt(), q.value(1), q.value(2).toString()};
        q.finish();
    }
    // Shop-floor ids, used to decide who receives the summer allowance.
    const QSet<int> floor(workers.cbegin(), workers.cend());
    // A bill: title, offset into the benefit items, payment date, recipient filter, amount per
    // person and whether it is checked.
    struct BillDef {
        const char *title;
        int item;
        QDate paid;
        std::function<bool(const Emp &)> who;
        int fund;
        bool checked;
    };
    // January 20 of today's year, which is later than today when today falls before that date.
    const QDate spring(today.year(), 1, 20);
    const QList<BillDef> bills = {
        {"春节慰问金", 0, spring, [](const Emp &) { return true; }, 300, true},
        {"高温补贴", 1, today.addDays(-10), [&](const Emp &e) { return floor.contains(e.id); }, 150, false},
        {"中秋福利", 2, today.addDays(-3), [](const Emp &e) { return e.sex == U("女"); }, 200, false},
    };
    int billId = NextKey(QStringLiteral("benepay")) - 1;
    // The detail table's key column is dlId, so it is named for NextKey.
    int detailId = NextKey(QStringLiteral("benepaydl"), QStringLiteral("dlId")) - 1;
    for (const BillDef &b : bills) {
        ++billId;
        // Each bill is made two days before payment at 10:00; a checked bill gets checker 'sa' one
        // day after it is made. For example, paid Jan 20 means made Jan 18 10:00 and checked Jan
        // 19 10:00. Unchecked bills get an empty checker and a null check time.
        const QDateTime made(b.paid.addDays(-2), QTime(10, 0));
        insert(QStringLiteral("insert into benepay(Id, Title, ItemId, DeptId, Paydate, Billman, BillTime, Checkman, CheckTime, "
                              "Note) values(:Id, :T, :I, null, :P, 'sa', :BT, :CM, :CT, :N)"),
               {DBParam(QStringLiteral("Id"), billId), DBParam(QStringLiteral("T"), U(b.title)),
                DBParam(QStringLiteral("I"), firstItem + b.item), DBParam(QStringLiteral("P"), QDateTime(b.paid, QTime(0, 0))),
                DBParam(QStringLiteral("BT"), made),
                DBParam(QStringLiteral("CM"), b.checked ? QVariant(QStringLiteral("sa")) : QVariant(QString())),
                DBParam(QStringLiteral("CT"), b.checked ? QVariant(made.addDays(1)) : QVariant()),
                DBParam(QStringLiteral("N"), QString())});
        // A bill is counted even when no employee passes its filter.
        ++s.bills;
        for (const Emp &e : std::as_const(inService)) {
            if (!b.who(e))
                continue;
            // Every recipient of a bill gets the same fund, stored with their duty department.
            insert(QStringLiteral("insert into benepaydl(dlId, MastId, EmpId, DeptId, Fund, dlNote) values(:Id, :M, :E, :D, :F, :N)"),
                   {DBParam(QStringLiteral("Id"), ++detailId), DBParam(QStringLiteral("M"), billId),
                    DBParam(QStringLiteral("E"), e.id), DBParam(QStringLiteral("D"), e.dept),
                    DBParam(QStringLiteral("F"), double(b.fund)), DBParam(QStringLiteral("N"), QString())});
            ++s.details;
        }
    }
    return s;
}

} // namespace DemoCompany::detail
