#include "payroll/Jijian.h"

#include "admin/KeyValues.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/qxLib.h"

#include <QHash>

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }
QVariant dateValue(const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }
} // namespace

TJijianWhere::TJijianWhere()
{
    AddFieldDef(TDateTimeField, QStringLiteral("BizDate1"), 0, false, QString());
    AddFieldDef(TDateTimeField, QStringLiteral("BizDate2"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddFieldDef(TWideStringField, QStringLiteral("DeptCode"), 50, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("GongxuId"), 0, false, QString());
    AddFieldDef(TIntegerField, QStringLiteral("FactureId"), 0, false, QString());
    Init();
}

TJijianSet::TJijianSet()
{
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    m_bizDate = AddField(TDateTimeField, QStringLiteral("BizDate"), 0, true, S("日期"));
    m_empId = AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    m_empName = AddField(TWideStringField, QStringLiteral("EmpName"), 30, true, S("姓名"));
    AddField(TWideStringField, QStringLiteral("ProductName"), 50, true, S("产品名称"));
    AddField(TWideStringField, QStringLiteral("PartNo"), 30, true, S("型号规格"));
    AddField(TWideStringField, QStringLiteral("OrderCode"), 30, true, S("订单号"));
    AddField(TWideStringField, QStringLiteral("OrderCompany"), 50, true, S("订单客户"));
    m_gongxuId = AddField(TIntegerField, QStringLiteral("GongxuId"), 0, false, QString());
    m_gongxuName = AddField(TWideStringField, QStringLiteral("GongxuName"), 30, true, S("工序"));
    m_qty = AddField(TIntegerField, QStringLiteral("BizQty"), 0, true, S("数量"));
    m_price = AddField(TFloatField, QStringLiteral("Price"), 0, true, S("单价"));
    m_fund = m_dataSet.AddCalcField(TFloatField, QStringLiteral("Fund"), true, S("金额"));
    m_notes = AddField(TWideStringField, QStringLiteral("Notes"), 50, true, S("备注"));
    TField *qty = m_qty, *price = m_price, *fund = m_fund;
    m_dataSet.OnCalcFields = [qty, price, fund](TDataSet &) { fund->SetAsFloat(qty->AsInteger() * price->AsFloat()); };
}

int TJijianSet::OpenRecords()
{
    const TJijianWhere &w = m_where;
    TConditions c;
    if (!w.BizDate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("j.BizDate"), w.BizDate1Fld()->AsDateTime().date());
    if (!w.BizDate2Fld()->IsNull()) {
        // The whole last day, whatever time of day a record carries.
        c.Add(QStringLiteral("j.BizDate<:BizDateTo"),
              {DBParam(QStringLiteral("BizDateTo"), dateValue(w.BizDate2Fld()->AsDateTime().date().addDays(1)))});
    }
    if (w.EmpIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("j.EmpId"), w.EmpIdFld()->AsInteger());
    if (!w.DeptCodeFld()->AsString().isEmpty())
        c.Add(QStringLiteral("dj.Code like :DeptCode") + TDialect::LikeEscapeClause(),
              {DBParam(QStringLiteral("DeptCode"), TDialect::EscapeLikeText(w.DeptCodeFld()->AsString()) + QLatin1Char('%'))});
    if (w.GongxuIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("j.GongxuId"), w.GongxuIdFld()->AsInteger());
    if (w.FactureIdFld()->AsInteger() > 0)
        c.AddEquals(QStringLiteral("g.FaId"), w.FactureIdFld()->AsInteger());
    // One row per record.  A record does not name its production order: the
    // order is shown where the product has only one, and left empty where it
    // has several (joining every order would list the record once per order).
    return Open(c.ApplyWhere(QStringLiteral(
                    "select j.*, e.Name as EmpName, g.Name as GongxuName, f.ProductName, f.PartNo, t.OrderCode, "
                    "t.OrderCompany from ((((((gz_jijians j left join employee e on j.EmpId=e.Id) left join gz_fagongxu g "
                    "on g.Id=j.GongxuId)  left join gz_factures f on f.Id=g.FaId)  left join (select ProductId, "
                    "min(OrderCode) as OrderCode, min(OrderCompany) as OrderCompany from gz_touchans group by ProductId "
                    "having count(*)=1) t on t.ProductId=f.Id) left join empjoin ji on ji.EmpId=e.Id) left join "
                    "department dj on dj.Id=ji.DutyDeptId) %s order by j.Id")),
                c.Params());
}

RJijian TJijianSet::GetRecord() const
{
    RJijian r;
    r.Id = m_id->AsInteger();
    r.BizDate = m_bizDate->AsDateTime().date();
    r.EmpId = m_empId->AsInteger();
    r.EmpName = m_empName->AsString();
    r.GongxuId = m_gongxuId->AsInteger();
    r.GongxuName = m_gongxuName->AsString();
    r.BizQty = m_qty->AsInteger();
    r.Price = m_price->AsFloat();
    r.Notes = m_notes->AsString();
    return r;
}

QString TJijianSet::CheckRecord(const RJijian &r)
{
    if (r.EmpId <= 0)
        return S("请先选择职员.");
    if (!r.BizDate.isValid())
        return S("请输入计件日期.");
    if (r.GongxuId <= 0)
        return S("请先选择工序.");
    if (r.BizQty <= 0)
        return S("计件数量必须是大于0的整数.");
    if (r.Price < 0)
        return S("工序单价不能小于0.");
    return QString();
}

bool TJijianSet::SaveJijian(RJijian &r)
{
    const QString refused = CheckRecord(r);
    if (!refused.isEmpty()) {
        ShowInfo(refused);
        return false;
    }
    TDBParameters p{DBParam(QStringLiteral("BizDate"), dateValue(r.BizDate)), DBParam(QStringLiteral("EmpId"), r.EmpId),
                    DBParam(QStringLiteral("GongxuId"), r.GongxuId), DBParam(QStringLiteral("BizQty"), r.BizQty),
                    DBParam(QStringLiteral("Price"), r.Price), DBParam(QStringLiteral("Notes"), r.Notes)};
    RJijian saved = r;
    if (saved.Id > 0) {
        p << DBParam(QStringLiteral("Id"), saved.Id);
        if (gDatabase->ExecSQL(QStringLiteral("update gz_jijians set BizDate=:BizDate, EmpId=:EmpId, GongxuId=:GongxuId, "
                                              "BizQty=:BizQty, Price=:Price, Notes=:Notes where Id=:Id"),
                               p)
            != 1)
            return false;
    } else {
        int key = 0;
        if (InsertWithNewKey(QStringLiteral("gz_jijians"), QStringLiteral("Id"),
                             QStringLiteral("insert into gz_jijians(BizDate, EmpId, GongxuId, BizQty, Price, Notes, Id)"
                                            "values(:BizDate, :EmpId, :GongxuId, :BizQty, :Price, :Notes, :Id)"),
                             p, &key)
            != 1)
            return false;
        saved.Id = key;
    }
    r = saved;
    if (Active()) {
        if (m_dataSet.Locate(QStringLiteral("Id"), r.Id))
            m_dataSet.Edit();
        else
            m_dataSet.Append();
        m_id->SetAsInteger(r.Id);
        m_bizDate->SetAsDateTime(QDateTime(r.BizDate, QTime(0, 0)));
        m_empId->SetAsInteger(r.EmpId);
        m_empName->SetAsString(r.EmpName);
        m_gongxuId->SetAsInteger(r.GongxuId);
        m_gongxuName->SetAsString(r.GongxuName);
        m_qty->SetAsInteger(r.BizQty);
        m_price->SetAsFloat(r.Price);
        m_notes->SetAsString(r.Notes);
        m_dataSet.Post();
    }
    return true;
}

bool TJijianSet::DeleteJijian(int id)
{
    const int rows = gDatabase->ExecSQL(QStringLiteral("delete from gz_jijians where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    if (Active() && m_dataSet.Locate(QStringLiteral("Id"), id))
        m_dataSet.Delete();
    return rows == 1;
}

// ---- Day grid -----------------------------------------------------------------

TjjDaily::TjjDaily()
{
    m_empId = AddFieldDef(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    m_empCode = AddFieldDef(TWideStringField, QStringLiteral("EmpCode"), 30, true, gFieldCaptions.Code);
    m_empName = AddFieldDef(TWideStringField, QStringLiteral("EmpName"), 30, true, S("姓名"));
    for (int d = 1; d <= 31; ++d)
        m_days[d - 1] = AddFieldDef(TFloatField, QStringLiteral("D%1").arg(d), 0, true, S("%1日").arg(d));
    m_total = AddFieldDef(TFloatField, QStringLiteral("Total"), 0, true, S("合计"));
    // A month across the screen: narrow day columns.
    m_empCode->SetDisplayWidth(80);
    m_empName->SetDisplayWidth(70);
    for (TField *day : m_days)
        day->SetDisplayWidth(56);
    m_total->SetDisplayWidth(80);
    CreateDataSet();
}

void TjjDaily::LoadDays(int year, int month, const QString &deptCode)
{
    m_year = year;
    m_month = month;
    const QDate first(year, month, 1);
    QHash<int, QHash<int, double>> sums;   // employee, day
    if (first.isValid()) {
        // Summed per day here, so that a time of day stored with a date does not split the day.
        QSqlQuery q = gDatabase->RunQuery(
            QStringLiteral("select EmpId, BizDate, sum(BizQty*Price) from gz_jijians where BizDate>=:From and BizDate<:To "
                           "group by EmpId, BizDate"),
            {DBParam(QStringLiteral("From"), QDateTime(first, QTime(0, 0))),
             DBParam(QStringLiteral("To"), QDateTime(first.addMonths(1), QTime(0, 0)))});
        while (q.next()) {
            const QVariant v = q.value(1);
            const QDate when = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                             : v.typeId() == QMetaType::QDate   ? v.toDate()
                                                                : TDialect::parseDateTime(v.toString()).date();
            sums[q.value(0).toInt()][when.day()] += q.value(2).toDouble();
        }
        q.finish();
    }
    m_dataSet.DisableControls();
    m_dataSet.Close();
    m_dataSet.CreateDataSet();
    TQuerySet emps;
    emps.Open(QStringLiteral("select e.Id, j.Code, e.Name from ((employee e left join empjoin j on e.Id=j.EmpId) left join "
                             "department d on d.Id=j.DutyDeptId) where d.Code like :Code") + TDialect::LikeEscapeClause()
                  + QStringLiteral(" order by e.Id"),
              {DBParam(QStringLiteral("Code"), TDialect::EscapeLikeText(deptCode) + QLatin1Char('%'))});
    const int days = first.isValid() ? first.daysInMonth() : 0;
    const QList<TField *> &cols = emps.DataSet()->Fields();
    for (emps.First(); !emps.Eof(); emps.Next()) {
        const int empId = cols.at(0)->AsInteger();
        m_dataSet.Append();
        m_empId->SetAsInteger(empId);
        m_empCode->SetAsString(cols.at(1)->AsString());
        m_empName->SetAsString(cols.at(2)->AsString());
        double total = 0;
        const QHash<int, double> mine = sums.value(empId);
        for (int d = 1; d <= days; ++d) {
            auto it = mine.constFind(d);
            if (it == mine.constEnd())
                continue;
            m_days[d - 1]->SetAsFloat(it.value());
            total += it.value();
        }
        m_total->SetAsFloat(total);
        m_dataSet.Post();
    }
    m_dataSet.First();
    m_dataSet.EnableControls();
}

RJjEmp TjjDaily::GetEmp() const
{
    RJjEmp r;
    r.EmpId = m_empId->AsInteger();
    r.EmpName = m_empName->AsString();
    return r;
}
