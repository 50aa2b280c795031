/*
 * Lists history rows for the history window. The constructor declares the result fields with their
 * captions, and OpenFiltered builds a filtered select that joins employee for the name. CurrentRow
 * copies the current row into an RChangeRow. The static helpers read the distinct operators and
 * tables offered by the filter and give each table a display caption.
 */
#include "admin/ChangeHistorySet.h"

#include "data/Conditions.h"

#include <QHash>

TChangeHistorySet::TChangeHistorySet()
{
    // Id and EmpId get an empty caption; the fields follow the column order of the select in
    // OpenFiltered.
    AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddField(TDateTimeField, QStringLiteral("ChangedAt"), 0, true, QStringLiteral("时间"));
    AddField(TWideStringField, QStringLiteral("LoginId"), 50, true, QStringLiteral("操作员"));
    AddField(TWideStringField, QStringLiteral("Workstation"), 100, true, QStringLiteral("工作站"));
    AddField(TWideStringField, QStringLiteral("Action"), 10, true, QStringLiteral("操作"));
    AddField(TWideStringField, QStringLiteral("TableName"), 50, true, QStringLiteral("数据表"));
    AddField(TWideStringField, QStringLiteral("RecordKey"), 100, true, QStringLiteral("记录"));
    AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("EmpName"), 50, true, QStringLiteral("员工"));
    AddField(TWideStringField, QStringLiteral("FieldName"), 100, true, QStringLiteral("项目"));
    AddField(TMemoField, QStringLiteral("OldValue"), -1, true, QStringLiteral("原值"));
    AddField(TMemoField, QStringLiteral("NewValue"), -1, true, QStringLiteral("新值"));
    AddField(TWideStringField, QStringLiteral("MonthText"), 7, true, QStringLiteral("工资月份"));
}

int TChangeHistorySet::OpenFiltered(const RChangeFilter &f)
{
    TConditions c;
    if (f.From.isValid())
        c.AddDateFrom(QStringLiteral("h.ChangedAt"), f.From);
    if (f.To.isValid())
        c.Add(QStringLiteral("h.ChangedAt<:ChangedTo"),
              {DBParam(QStringLiteral("ChangedTo"), QDateTime(f.To.addDays(1), QTime(0, 0)))});
    // Each member that is set adds one bound equality; an empty text or an EmpId of zero or below
    // adds no condition.
    if (!f.LoginId.isEmpty())
        c.AddEquals(QStringLiteral("h.LoginId"), f.LoginId);
    if (f.EmpId > 0)
        c.AddEquals(QStringLiteral("h.EmpId"), f.EmpId);
    if (!f.Action.isEmpty())
        c.AddEquals(QStringLiteral("h.Action"), f.Action);
    if (!f.Table.isEmpty())
        c.AddEquals(QStringLiteral("h.TableName"), f.Table);
    if (!f.RecordKey.isEmpty())
        c.AddEquals(QStringLiteral("h.RecordKey"), f.RecordKey);
    if (!f.Month.isEmpty())
        c.AddEquals(QStringLiteral("h.MonthText"), f.Month);
    // The conditions go at the %s, before the order. The left join keeps rows whose EmpId is null
    // or names no stored employee, with an empty name. Newest first means by Id, not by time.
    return Open(c.ApplyWhere(QStringLiteral("select h.Id, h.ChangedAt, h.LoginId, h.Workstation, h.Action, h.TableName, "
                                            "h.RecordKey, h.EmpId, e.Name as EmpName, h.FieldName, h.OldValue, h.NewValue, "
                                            "h.MonthText from changelog h left join employee e on e.Id=h.EmpId %s "
                                            "order by h.Id desc")),
                c.Params());
}

RChangeRow TChangeHistorySet::CurrentRow() const
{
    RChangeRow r;
    // Each text field is read by name from the current row; a null field reads as empty text.
    auto text = [this](const char *name) { return FieldByName(QString::fromLatin1(name))->AsString(); };
    r.Id = FieldByName(QStringLiteral("Id"))->AsInteger();
    r.ChangedAt = FieldByName(QStringLiteral("ChangedAt"))->AsDateTime();
    r.LoginId = text("LoginId");
    r.Workstation = text("Workstation");
    r.Action = text("Action");
    r.Table = text("TableName");
    r.RecordKey = text("RecordKey");
    r.EmpId = FieldByName(QStringLiteral("EmpId"))->AsInteger();
    r.EmpName = text("EmpName");
    r.Field = text("FieldName");
    r.OldValue = text("OldValue");
    r.NewValue = text("NewValue");
    r.Month = text("MonthText");
    return r;
}

namespace {
QStringList distinct(const QString &column)
{
    TRecordSet rs;
    // column is placed into the text rather than bound, and only the two fixed names from
    // Operators and Tables reach it; nulls and empty texts are left out of the list.
    rs.Open(QStringLiteral("select distinct %1 from changelog where %1 is not null and %1<>'' order by %1").arg(column));
    QStringList out;
    for (rs.First(); !rs.Eof(); rs.Next())
        out << rs.DataSet()->Fields().first()->AsString();
    return out;
}
}

QStringList TChangeHistorySet::Operators() { return distinct(QStringLiteral("LoginId")); }
QStringList TChangeHistorySet::Tables() { return distinct(QStringLiteral("TableName")); }

// Matched by lower-case name. Every table whose name begins with gz_accoutable shares one caption,
// whatever its number, and any other table falls back to its name as given.
QString TChangeHistorySet::TableCaption(const QString &table)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("operator"), QStringLiteral("操作员")},
        {QStringLiteral("company"), QStringLiteral("公司信息")},
        {QStringLiteral("keyvalue"), QStringLiteral("系统设置")},
        {QStringLiteral("employee"), QStringLiteral("员工")},
        {QStringLiteral("empjoin"), QStringLiteral("入职")},
        {QStringLiteral("emptrials"), QStringLiteral("试用")},
        {QStringLiteral("empjout"), QStringLiteral("离职")},
        {QStringLiteral("empback"), QStringLiteral("返聘")},
        {QStringLiteral("postmove"), QStringLiteral("调动")},
        {QStringLiteral("contracts"), QStringLiteral("合同")},
        {QStringLiteral("certificates"), QStringLiteral("证件")},
        {QStringLiteral("relationship"), QStringLiteral("家庭成员")},
        {QStringLiteral("workstory"), QStringLiteral("工作经历")},
        {QStringLiteral("education"), QStringLiteral("教育经历")},
        {QStringLiteral("gz_month"), QStringLiteral("工资表")},
        {QStringLiteral("gz_accountfields"), QStringLiteral("工资项目")},
        {QStringLiteral("gz_account"), QStringLiteral("工资帐套")},
        {QStringLiteral("gz_operatorights"), QStringLiteral("工资权限")},
    };
    const QString lower = table.toLower();
    if (lower.startsWith(QLatin1String("gz_accoutable")))
        return QStringLiteral("工资数据");
    return captions.value(lower, table);
}
