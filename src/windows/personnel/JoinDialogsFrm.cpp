// The two dialogs over an employee's hire record: "入职" (joining) and the
// salary data dialog.

#include "windows/personnel/RecordKindOpsFrm.h"
#include "windows/personnel/RecordKindsFrm.h"

using namespace RecordKinds;

namespace {

TKindCodec<REmpjoin> joinCodec()
{
    using R = REmpjoin;
    TKindCodec<R> c;
    c.Columns = {member(&R::Id, "Id"),
                 member(&R::EmpId, "EmpId"),
                 member(&R::EmpName, "EmpName"),
                 member(&R::Code, "Code"),
                 member(&R::Joindate, "Joindate"),
                 member(&R::EmployType, "EmployType"),
                 member(&R::JoinDeptId, "JoinDeptId"),
                 member(&R::JoinDeptCode, "JoinDeptCode"),
                 member(&R::JoinDeptName, "JoinDeptName"),
                 member(&R::JoinDuty, "JoinDuty"),
                 member(&R::ComeFrom, "ComeFrom"),
                 member(&R::Joinmarks, "Joinmarks"),
                 member(&R::BankId, "BankId"),
                 member(&R::Gangchi, "Gangchi"),
                 member(&R::GangchiBZ, "GangchiBZ"),
                 member(&R::Jineng, "Jineng"),
                 member(&R::JinengBZ, "JinengBZ")};
    return c;
}

// The dialog on the hire record; the fields it does not show keep their
// values.  The record carries the employee's current code whatever the
// opener filled in, so a save never blanks it.
bool editHire(const TRecordDialogDef &def, QWidget *owner, REmpjoin &r, const std::function<bool(REmpjoin &)> &save)
{
    // When the record has no code but names an employee (EmpId above 0), the employee's current
    // code is read in; a failed read leaves Code empty. r keeps this code even if the dialog is
    // later cancelled.
    if (r.Code.isEmpty() && r.EmpId > 0) {
        REmployee e;
        if (TEmployeeSet::ReadEmployee(r.EmpId, e))
            r.Code = e.Code;
    }
    const TKindCodec<REmpjoin> codec = joinCodec();
    // A copy taken before the dialog opens: fields the dialog does not show, and read-only ones,
    // are taken from it rather than from the round trip through the value map.
    const REmpjoin held = r;
    QVariantMap v = codec.To(r);
    REmpjoin saved;
    if (!TRecordDialog::Edit(def, v, [&](QVariantMap &values) {
            // Only what the dialog shows changes.
            REmpjoin rec = held;
            const REmpjoin typed = codec.From(values);
            // Only editable fields whose name matches a codec column are copied over. For example,
            // the salary dialog shows BankId, Gangchi, GangchiBZ, Jineng and JinengBZ, so Joindate
            // and Joinmarks keep the values held before the dialog opened.
            for (const TEditField &f : def.Fields)
                for (const TRegisterColumn<REmpjoin> &c : codec.Columns)
                    if (c.Name == f.Name && f.Kind != TEditKind::ReadOnly)
                        c.Set(rec, c.Get(typed));
            // Neither of these is a field of its own, so the field loop never copies them; they
            // are taken from the typed values, where the department pick in EditJoining names them
            // as its targets.
            rec.JoinDeptId = typed.JoinDeptId;
            rec.JoinDeptCode = typed.JoinDeptCode;
            // A missing or refusing save returns false, which keeps the dialog open. In that case
            // saved stays unset and r is not overwritten.
            if (!save || !save(rec))
                return false;
            saved = rec;
            return true;
        }, owner))
        return false;
    // This is reached only after the dialog accepted a successful save, so r receives the record
    // exactly as it was saved.
    r = saved;
    return true;
}

// A salary standard: a number or nothing.
std::function<bool(const QVariantMap &)> standardsAreNumbers()
{
    return [](const QVariantMap &v) {
        for (const char *name : {"GangchiBZ", "JinengBZ"}) {
            const QString text = v.value(QString::fromLatin1(name)).toString().trimmed();
            bool ok = true;
            if (!text.isEmpty())
                text.toDouble(&ok);
            if (!ok) {
                MessageSink().show(MsgKind::Information, kInfoCaption,
                                   QStringLiteral("\"%1\" 不是有效的数字.").arg(text), MsgButtons::Ok);
                return false;
            }
        }
        return true;
    };
}

} // namespace

namespace RecordWindows {

bool EditJoining(QWidget *owner, REmpjoin &r, const std::function<bool(REmpjoin &)> &save)
{
    TRecordDialogDef d;
    d.Caption = S("入职");
    // The department pick writes three columns at once: id, name and code. editHire copies the id
    // and code on its own.
    TEditField dept = field("JoinDeptName", "入职部门", TEditKind::Picked);
    dept.Pick = pickDepartment("JoinDeptId", "JoinDeptName", "JoinDeptCode");
    // The code is shown but never copied back, so the code fetched in editHire is what gets saved.
    TEditField code = field("Code", "", TEditKind::ReadOnly);
    code.Caption = gFieldCaptions.Code;
    d.Fields = {field("EmpName", "姓名", TEditKind::ReadOnly),
                code,
                field("Joindate", "入职日期", TEditKind::OptionalDate),
                pickField("EmployType", "用工方式", plEmployType),
                dept,
                pickField("JoinDuty", "岗位", plDuty),
                pickField("ComeFrom", "聘用来源", plComeFrom),
                field("Joinmarks", "入职描述", TEditKind::Memo)};
    return editHire(d, owner, r, save);
}

bool EditSalaryData(QWidget *owner, REmpjoin &r, const std::function<bool(REmpjoin &)> &save)
{
    TRecordDialogDef d;
    d.Caption = S("修改");
    d.Fields = {field("BankId", "工资帐号", TEditKind::Text),
                pickField("Gangchi", "岗次", plGangchi),
                pickField("GangchiBZ", "岗次标准", plGangchiBZ),
                pickField("Jineng", "技能", plJineng),
                pickField("JinengBZ", "技能标准", plJinengBZ)};
    // Confirm runs Check before the save, so asNumbers only ever sees texts that are empty or
    // parse as numbers.
    d.Check = standardsAreNumbers();
    // The standards are stored as numbers; an empty one as no value.
    auto asNumbers = [save](REmpjoin &rec) {
        for (QVariant *bz : {&rec.GangchiBZ, &rec.JinengBZ}) {
            const QString text = bz->toString().trimmed();
            *bz = text.isEmpty() ? QVariant() : QVariant(text.toDouble());
        }
        return save && save(rec);
    };
    return editHire(d, owner, r, asNumbers);
}

} // namespace RecordWindows
