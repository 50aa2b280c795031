/*
 * Lists employee leavings together with any return recorded for them, reads and writes one row of
 * that list as an REmpback, undoes a return and steps between leavings. Search and Fetch both
 * build on kLeavingsSelect. Search fills its trailing %s through TConditions from the
 * TEmpbackWhere filter, while Fetch turns it into a where-template for FetchRow. CanCancelReturn
 * is the check to run before CancelReturn. CancelReturn deletes the empback row and points the
 * employee at the leaving again inside one transaction, with both tables tracked by ChangeHistory.
 */
#include "personnel/Leavings.h"

#include "admin/ChangeHistory.h"
#include "personnel/Employees.h"

#include "admin/KeyValues.h"
#include "admin/Operator.h"
#include "data/Conditions.h"
#include "data/DataClass.h"
#include "data/MessageSink.h"
#include "data/qxLib.h"
#include "personnel/EmployeeRows.h"
#include "personnel/Registers.h"

using namespace EmpRows;

namespace {

// Turns a UTF-8 literal into a QString; the captions below are written as UTF-8 source text.
QString S(const char *text) { return QString::fromUtf8(text); }

// Every leaving of an employee with an employment row, with its return
// when there is one.
const QString kLeavingsSelect = QStringLiteral(
    "select jo.*, jb.*, ji.Code as EmpCode, e.Name as EmpName, d1.Name as OutDeptName, d2.Name as BackDeptName "
    "from empjout jo inner join employee e on e.Id=jo.EmpId inner join empjoin ji on e.Id=ji.EmpId "
    "left join empback jb on jo.Id=jb.JoutId left join department d1 on d1.Id=jo.OutDeptId "
    "left join department d2 on d2.Id=jb.BackDeptId %s");

} // namespace

TEmpbackWhere::TEmpbackWhere()
{
    m_joutId = AddFieldDef(TIntegerField, QStringLiteral("JoutId"), 0, false, QString());
    m_disDate1 = AddFieldDef(TDateTimeField, QStringLiteral("DisDate1"), 0, true, QString());
    m_disDate2 = AddFieldDef(TDateTimeField, QStringLiteral("DisDate2"), 0, true, QString());
    m_backDate1 = AddFieldDef(TDateTimeField, QStringLiteral("BackDate1"), 0, true, QString());
    m_backDate2 = AddFieldDef(TDateTimeField, QStringLiteral("BackDate2"), 0, true, QString());
    m_backman = AddFieldDef(TWideStringField, QStringLiteral("Backman"), 50, true, QString());
    m_backmarks = AddFieldDef(TWideStringField, QStringLiteral("Backmarks"), 50, true, QString());
    Init();
}

TEmpbackSet::TEmpbackSet()
{
    // The duty caption is read once and used twice: as it is for OutDuty, and with a prefix for
    // BackDuty.
    const QString duty = gFieldCaptions.Duty;
    // Only the Id field is kept in m_id, for JoutIdFld(); the other fields are reached by name, as
    // readLeaving and SetAsData do.
    m_id = AddField(TIntegerField, QStringLiteral("Id"), 0, false, QString());
    AddField(TIntegerField, QStringLiteral("EmpId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("EmpCode"), 50, true, gFieldCaptions.Code);
    AddField(TWideStringField, QStringLiteral("EmpName"), 50, true, S("姓名"));
    AddField(TDateTimeField, QStringLiteral("OutDutydate"), 0, true, S("入职日期"));
    AddField(TIntegerField, QStringLiteral("OutDeptId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("OutDeptName"), 50, true, S("离职部门"));
    AddField(TWideStringField, QStringLiteral("OutDuty"), 50, true, duty);
    AddField(TDateTimeField, QStringLiteral("Disdate"), 0, true, S("离职日期"));
    AddField(TWideStringField, QStringLiteral("Distype"), 20, true, S("离职原因"));
    AddField(TWideStringField, QStringLiteral("Disman"), 20, true, S("离职批准人"));
    AddField(TMemoField, QStringLiteral("Dismarks"), 0, true, S("离职叙述"));
    AddField(TIntegerField, QStringLiteral("JoutId"), 0, false, QString());
    AddField(TDateTimeField, QStringLiteral("Backdate"), 0, true, S("复职日期"));
    AddField(TIntegerField, QStringLiteral("BackDeptId"), 0, false, QString());
    AddField(TWideStringField, QStringLiteral("BackDeptName"), 50, true, S("复职部门"));
    AddField(TWideStringField, QStringLiteral("BackDuty"), 50, true, S("复职") + duty);
    AddField(TWideStringField, QStringLiteral("Backman"), 20, true, S("复职批准人"));
    AddField(TMemoField, QStringLiteral("Backmarks"), 0, true, S("复职叙述"));
}

// Each filter field that is set adds one condition, so an empty filter lists every leaving the
// employee view lets through. Date bounds compare on the date part only. Backman must match
// exactly, while Backmarks only has to contain the text.
int TEmpbackSet::Search()
{
    const TEmpbackWhere &w = m_where;
    TConditions c;
    // Always added first, on the leaving's employee, whatever else the filter holds.
    AddEmployeeView(c, QStringLiteral("jo.EmpId"));
    if (!w.JoutIdFld()->IsNull())
        c.AddEquals(QStringLiteral("jo.Id"), w.JoutIdFld()->AsInteger());
    if (!w.DisDate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("jo.DisDate"), w.DisDate1Fld()->AsDateTime().date());
    if (!w.DisDate2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("jo.DisDate"), w.DisDate2Fld()->AsDateTime().date());
    // Return dates live on the left-joined empback row, so setting either bound also drops
    // leavings without a return, whose BackDate is null.
    if (!w.BackDate1Fld()->IsNull())
        c.AddDateFrom(QStringLiteral("jb.BackDate"), w.BackDate1Fld()->AsDateTime().date());
    if (!w.BackDate2Fld()->IsNull())
        c.AddDateTo(QStringLiteral("jb.BackDate"), w.BackDate2Fld()->AsDateTime().date());
    if (!w.BackmanFld()->AsString().isEmpty())
        c.AddEquals(QStringLiteral("jb.Backman"), w.BackmanFld()->AsString());
    if (!w.BackmarksFld()->AsString().isEmpty())
        c.AddContains(QStringLiteral("jb.Backmarks"), w.BackmarksFld()->AsString());
    // ApplyWhere fills the %s at the end of kLeavingsSelect with the collected conditions, and
    // their parameters go to Open alongside.
    return Open(c.ApplyWhere(kLeavingsSelect), c.Params());
}

namespace {

// Reads the current row into an REmpback column by column, taking the type from each helper. It
// mirrors SetAsData, which writes the same columns under the same names, so a record read here and
// written back lands in the same columns.
REmpback readLeaving(const TSqlDataSet &s)
{
    REmpback r;
    r.JoutId = integer(s, QStringLiteral("Id"));
    r.EmpId = integer(s, QStringLiteral("EmpId"));
    r.EmpCode = text(s, QStringLiteral("EmpCode"));
    r.EmpName = text(s, QStringLiteral("EmpName"));
    r.OutDutyDate = var(s, QStringLiteral("OutDutydate"));
    r.OutDeptId = var(s, QStringLiteral("OutDeptId"));
    r.OutDeptName = text(s, QStringLiteral("OutDeptName"));
    r.OutDuty = text(s, QStringLiteral("OutDuty"));
    r.Disdate = var(s, QStringLiteral("Disdate"));
    r.Distype = text(s, QStringLiteral("Distype"));
    r.Disman = text(s, QStringLiteral("Disman"));
    r.Dismarks = text(s, QStringLiteral("Dismarks"));
    r.BackId = integer(s, QStringLiteral("JoutId"));
    r.Backdate = var(s, QStringLiteral("Backdate"));
    r.BackDeptId = var(s, QStringLiteral("BackDeptId"));
    r.BackDeptName = text(s, QStringLiteral("BackDeptName"));
    r.BackDuty = text(s, QStringLiteral("BackDuty"));
    r.Backman = text(s, QStringLiteral("Backman"));
    r.Backmarks = text(s, QStringLiteral("Backmarks"));
    return r;
}

} // namespace

REmpback TEmpbackSet::AsData() const { return readLeaving(*this); }

// Writes a record into the current row. When the data set is already in Edit or Insert the caller
// owns the posting, so the values are only put. Otherwise the row is put into Edit here and posted
// at the end.
void TEmpbackSet::SetAsData(const REmpback &r)
{
    TDataSet &ds = m_dataSet;
    const bool editing = ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert;
    if (!editing)
        ds.Edit();
    put(*this, QStringLiteral("Id"), r.JoutId);
    put(*this, QStringLiteral("EmpId"), r.EmpId);
    put(*this, QStringLiteral("EmpCode"), r.EmpCode);
    put(*this, QStringLiteral("EmpName"), r.EmpName);
    put(*this, QStringLiteral("OutDutydate"), orNull(r.OutDutyDate));
    put(*this, QStringLiteral("OutDeptId"), orNull(r.OutDeptId));
    put(*this, QStringLiteral("OutDeptName"), r.OutDeptName);
    put(*this, QStringLiteral("OutDuty"), r.OutDuty);
    put(*this, QStringLiteral("Disdate"), orNull(r.Disdate));
    put(*this, QStringLiteral("Distype"), r.Distype);
    put(*this, QStringLiteral("Disman"), r.Disman);
    put(*this, QStringLiteral("Dismarks"), r.Dismarks);
    // A BackId of 0 or less means no return and is written as null rather than 0.
    put(*this, QStringLiteral("JoutId"), r.BackId > 0 ? QVariant(r.BackId) : QVariant());
    put(*this, QStringLiteral("Backdate"), orNull(r.Backdate));
    put(*this, QStringLiteral("BackDeptId"), orNull(r.BackDeptId));
    put(*this, QStringLiteral("BackDeptName"), r.BackDeptName);
    put(*this, QStringLiteral("BackDuty"), r.BackDuty);
    put(*this, QStringLiteral("Backman"), r.Backman);
    put(*this, QStringLiteral("Backmarks"), r.Backmarks);
    if (!editing)
        ds.Post();
}

// Runs the undo inside ChangeHistory::Tracked, which is given the empback row by JoutId and the
// employee row by Id with the employee history captions. The lambda's result is what the call
// returns.
bool TEmpbackSet::CancelReturn(const REmpback &r)
{
    return ChangeHistory::Tracked({{QStringLiteral("empback"), QStringLiteral("JoutId"), r.JoutId}, {QStringLiteral("employee"), QStringLiteral("Id"), r.EmpId, nullptr, TEmployeeSet::HistoryCaptions()}}, [&]() -> bool {
        // Undoing a return needs the right to delete leavings, whoever asks.
        if (!gOperator.CheckRight(23, false))
            return false;
        try {
            // The update runs first and is guarded by JoutId is null. When the employee has left
            // again since the return, it matches no row and needOne stops the work before the
            // delete runs.
            InTransaction([&] {
                // Left again from this leaving, only while in service.
                needOne(gDatabase->ExecSQL(QStringLiteral("update employee set JoutId=:JoutId where Id=:EmpId and JoutId is null"),
                                           {DBParam(QStringLiteral("JoutId"), r.JoutId), DBParam(QStringLiteral("EmpId"), r.EmpId)}),
                        QString());
                needOne(gDatabase->ExecSQL(QStringLiteral("delete from empback where JoutId=:JoutId"),
                                           {DBParam(QStringLiteral("JoutId"), r.JoutId)}),
                        QString());
            });
            return true;
        } catch (const ENoRow &) {
            // An ENoRow from either write ends here as false.
            return false;
        }
    });
}

// Looks up the leaving the employee is currently linked to. No row means the inner select gave a
// null JoutId, so the employee is in service and the return may be cancelled.
bool TEmpbackSet::CanCancelReturn(const REmpback &r)
{
    QSqlQuery q = gDatabase->RunQuery(
        QStringLiteral("select DisDate from empjout where Id=(select JoutId from employee where Id=:EmpId)"),
        {DBParam(QStringLiteral("EmpId"), r.EmpId)});
    if (!q.next()) {
        q.finish();
        return true;
    }
    const QVariant raw = q.value(0);
    q.finish();
    // The driver may hand the date back as a QDateTime or as text; text goes through
    // TDialect::parseDateTime.
    const QDateTime when = raw.metaType().id() == QMetaType::QDateTime ? raw.toDateTime()
                                                                      : TDialect::parseDateTime(raw.toString());
    // An unparsable value gives an invalid date, and then year, month and day are left blank in
    // the message instead of being shown as zeros.
    const QDate d = when.date();
    // The date's parts go into the text; the name stays as it was typed.
    const QString text = QStringLiteral("\r%1已于%2年%3月%4日离职,不能删除.\t")
                             .arg(r.EmpName, d.isValid() ? QString::number(d.year()) : QString(),
                                  d.isValid() ? QString::number(d.month()) : QString(),
                                  d.isValid() ? QString::number(d.day()) : QString());
    MessageSink().show(MsgKind::Information, kInfoCaption, text, MsgButtons::Ok);
    return false;
}

// Reads one leaving through a fresh TEmpbackSet, so any open set is left untouched. The %s of
// kLeavingsSelect becomes where %s for FetchRow, which gets jo.Id as the column to compare and Id
// as the key field. out is left as it was when nothing is found.
bool TEmpbackSet::Fetch(int joutId, int direction, REmpback &out)
{
    TEmpbackSet set;
    if (!FetchRow(set, QString(kLeavingsSelect).replace(QStringLiteral("%s"), QStringLiteral("where %s")),
                  QStringLiteral("jo.Id"), QStringLiteral("Id"), joutId, direction))
        return false;
    out = set.AsData();
    return true;
}
